/*
 * Defines payroll payments and employee loans, with a separate root for each so that they are
 * stored as two documents. Loans contain their repayments directly, while payments and loans refer
 * to employees by id text alone. Each struct is followed by the table that maps its JSON keys to
 * members.
 */
#pragma once
// Payroll payments and employee loans.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_json.hpp"

namespace corralix::records {

/// One payment of one employee for one pay period.
struct PayrollPayment {
  std::string id{};
  std::string personnel_id{};
  std::string periodo{};
  std::string fecha_pago{};
  // Gross amounts are kept per currency, and the net amounts below are stored as well. Nothing
  // here recomputes them, so a changed deduction needs its net figures updated by the caller.
  double monto_cop{};
  double monto_usd{};
  double monto_bs{};
  std::int32_t dias_perdidos{};
  double descuento_dias{};
  double abono_prestamo{};
  double otras_deducciones{};
  std::optional<std::string> nota_deducciones{};
  // Both rates are optional, so a payment without a known rate stays distinct from one with a rate
  // of 0.
  std::optional<double> tasa_bcv{};
  std::optional<double> tasa_p2p{};
  double neto_cop{};
  double neto_usd{};
  double neto_bs{};
  std::string estado{};

  // Amounts are compared exactly as doubles: sums such as 0.1 + 0.2 and 0.3 are unequal, and a NaN
  // makes a record differ from itself.
  friend bool operator==(const PayrollPayment&, const PayrollPayment&) = default;
};
template <>
struct RecordTraits<PayrollPayment> {
  static constexpr std::string_view name = "PayrollPayment";
  // Lists all 18 members; match_payroll_payment_key reports 18 for an unknown key, so adding a
  // field moves that value.
  static constexpr auto fields = std::make_tuple(
      field("id", &PayrollPayment::id), field("personnel_id", &PayrollPayment::personnel_id),
      field("periodo", &PayrollPayment::periodo), field("fecha_pago", &PayrollPayment::fecha_pago),
      field("monto_cop", &PayrollPayment::monto_cop),
      field("monto_usd", &PayrollPayment::monto_usd), field("monto_bs", &PayrollPayment::monto_bs),
      field("dias_perdidos", &PayrollPayment::dias_perdidos),
      field("descuento_dias", &PayrollPayment::descuento_dias),
      field("abono_prestamo", &PayrollPayment::abono_prestamo),
      field("otras_deducciones", &PayrollPayment::otras_deducciones),
      field("nota_deducciones", &PayrollPayment::nota_deducciones),
      field("tasa_bcv", &PayrollPayment::tasa_bcv), field("tasa_p2p", &PayrollPayment::tasa_p2p),
      field("neto_cop", &PayrollPayment::neto_cop), field("neto_usd", &PayrollPayment::neto_usd),
      field("neto_bs", &PayrollPayment::neto_bs), field("estado", &PayrollPayment::estado));
};

/// Root of the payroll file.
struct PayrollDB {
  std::vector<PayrollPayment> payments{};

  friend bool operator==(const PayrollDB&, const PayrollDB&) = default;
};
template <>
struct RecordTraits<PayrollDB> {
  static constexpr std::string_view name = "PayrollDB";
  static constexpr auto fields = std::make_tuple(field("payments", &PayrollDB::payments));
};

/// One repayment of a loan.
struct LoanPayment {
  std::string id{};
  std::string fecha{};
  double monto{};
  // An optional link by id; the type does not ensure that such a payment exists.
  std::optional<std::string> payroll_id{};

  friend bool operator==(const LoanPayment&, const LoanPayment&) = default;
};
template <>
struct RecordTraits<LoanPayment> {
  static constexpr std::string_view name = "LoanPayment";
  static constexpr auto fields = std::make_tuple(
      field("id", &LoanPayment::id), field("fecha", &LoanPayment::fecha),
      field("monto", &LoanPayment::monto), field("payroll_id", &LoanPayment::payroll_id));
};

/// One loan to an employee, with its repayments.
struct Loan {
  std::string id{};
  std::string personnel_id{};
  std::string fecha{};
  double monto_original{};
  // Held separately from the repayments. Adding one to the list does not lower this balance, so
  // both must be changed together.
  double monto_pendiente{};
  std::string descripcion{};
  std::vector<LoanPayment> pagos{};

  friend bool operator==(const Loan&, const Loan&) = default;
};
// The repayments nest through their own table, which therefore has to be declared before code
// converts a loan.
template <>
struct RecordTraits<Loan> {
  static constexpr std::string_view name = "Loan";
  static constexpr auto fields =
      std::make_tuple(field("id", &Loan::id), field("personnel_id", &Loan::personnel_id),
                      field("fecha", &Loan::fecha), field("monto_original", &Loan::monto_original),
                      field("monto_pendiente", &Loan::monto_pendiente),
                      field("descripcion", &Loan::descripcion), field("pagos", &Loan::pagos));
};

/// Root of the loans file.
struct LoansDB {
  std::vector<Loan> loans{};

  friend bool operator==(const LoansDB&, const LoansDB&) = default;
};
template <>
struct RecordTraits<LoansDB> {
  static constexpr std::string_view name = "LoansDB";
  static constexpr auto fields = std::make_tuple(field("loans", &LoansDB::loans));
};

}  // namespace corralix::records
