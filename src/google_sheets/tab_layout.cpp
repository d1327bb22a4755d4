/*
 * Turns lists of records into rows of text cells, one function per tab. Each function starts with
 * its header row and appends one row per record in input order, so an empty list gives the header
 * alone. Cells are matched to headers by position, so a column must be added or moved in both
 * places. Payroll and loan rows also look up the employee by id through `find_employee`.
 */
#include "google_sheets/tab_layout.hpp"

#include "google_sheets/cell_format.hpp"

namespace corralix::google_sheets {

namespace {

// Scans the list from the front and returns a pointer into it, or null when no id matches. The
// pointer is valid only while the caller's list exists unchanged.
const records::Personnel* find_employee(const std::vector<records::Personnel>& personnel,
                                        const std::string& id) {
  for (const auto& person : personnel)
    if (person.id == id) return &person;
  return nullptr;
}

}  // namespace

Rows sales_rows(const std::vector<records::Sale>& sales) {
  Rows rows = {{"FECHA INICIO", "FECHA CIERRE", "TIPO", "LITROS", "PRECIO COP/L", "PRECIO USD/L",
                "TOTAL COP", "TOTAL USD"}};
  for (const auto& sale : sales) {
    // The totals are computed from the stored price, not from the rounded cell. With 4 litres at
    // 2.5 the total is 10, although the price cell reads "$2" and would suggest 8.
    const double litres = sale.litros;
    rows.push_back({sale.fecha_inicio, sale.fecha_cierre, sale.tipo, format_litres(sale.litros),
                    format_rounded(sale.precio_cop), format_rounded_to_cents(sale.precio_usd),
                    format_rounded(litres * sale.precio_cop),
                    format_rounded_to_cents(litres * sale.precio_usd)});
  }
  return rows;
}

Rows personnel_rows(const std::vector<records::Personnel>& personnel) {
  Rows rows = {
      {"NOMBRE", "DOCUMENTO", "CARGO", "FECHA INICIO", "SUELDO COP", "SUELDO USD", "SUELDO BS"}};
  // The pay cells use the positive-only formats, so an amount of zero or less appears as "-"
  // instead of a figure.
  for (const auto& person : personnel)
    rows.push_back({person.nombre, person.documento, person.cargo, person.fecha_inicio,
                    format_dollar_if_positive(person.pago_cop_monto),
                    format_dollar_if_positive(person.pago_usd_monto),
                    format_bolivar_if_positive(person.pago_bs_monto)});
  return rows;
}

Rows treatment_rows(const std::vector<records::Treatment>& treatments) {
  Rows rows = {{"FECHA", "CANTIDAD", "LOTE", "TIPO", "MEDICAMENTO", "PRÓXIMA APLICACIÓN"}};
  // Dates are copied as stored text, and the next application is not worked out from the
  // reapplication days.
  for (const auto& treatment : treatments)
    rows.push_back({treatment.fecha_aplicacion, format_count(treatment.cantidad), treatment.lote,
                    treatment.tipo, treatment.medicamento, treatment.fecha_proxima});
  return rows;
}

Rows inventory_rows(const std::vector<records::InventoryMovement>& movements) {
  Rows rows = {{"FECHA", "CANTIDAD", "LOTE", "PROPIETARIO", "ACCIÓN", "OBSERVACIÓN"}};
  for (const auto& movement : movements)
    rows.push_back({movement.date, format_count(movement.quantity), movement.lote, movement.owner,
                    movement.action, movement.observation});
  return rows;
}

Rows birth_rows(const std::vector<records::Birth>& births) {
  Rows rows = {
      {"FECHA", "SEXO", "ID MADRE", "ID PADRE", "TIPO", "PESO", "CONDICIÓN", "OBSERVACIÓN"}};
  // The weight may be absent; `format_kilograms` then supplies "-", which keeps the later cells
  // under their headers.
  for (const auto& birth : births)
    rows.push_back({birth.date, birth.sex, birth.mother_id, birth.father_id, birth.animal_type,
                    format_kilograms(birth.weight), birth.condition, birth.observation});
  return rows;
}

Rows payroll_rows(const std::vector<records::PayrollPayment>& payments,
                  const std::vector<records::Personnel>& personnel) {
  Rows rows = {{"EMPLEADO", "CARGO", "PERÍODO", "FECHA PAGO", "SUELDO COP", "DÍAS PERDIDOS",
                "DEDUCCIONES", "NETO COP", "NETO USD", "NETO BS", "ESTADO"}};
  for (const auto& payment : payments) {
    const auto* employee = find_employee(personnel, payment.personnel_id);
    // The three deductions are added before formatting, so decimals are dropped once, from the
    // sum: 100.5 + 200.25 + 150.2 = 450.95 is shown as "-$450".
    const double deductions =
        payment.descuento_dias + payment.abono_prestamo + payment.otras_deducciones;
    // Without a matching employee the row is kept, with the id as the name and an empty position.
    // The peso amounts print zero as "$0", while zero dollar and bolivar nets print "-".
    rows.push_back({employee ? employee->nombre : payment.personnel_id,
                    employee ? employee->cargo : std::string(), payment.periodo, payment.fecha_pago,
                    format_dollar(payment.monto_cop), format_count(payment.dias_perdidos),
                    format_deduction_if_positive(deductions), format_dollar(payment.neto_cop),
                    format_dollar_if_positive(payment.neto_usd),
                    format_bolivar_if_positive(payment.neto_bs),
                    format_upper_case(payment.estado)});
  }
  return rows;
}

Rows loan_rows(const std::vector<records::Loan>& loans,
               const std::vector<records::Personnel>& personnel) {
  Rows rows = {{"EMPLEADO", "FECHA", "MONTO ORIGINAL", "MONTO PENDIENTE", "DESCRIPCIÓN"}};
  for (const auto& loan : loans) {
    const auto* employee = find_employee(personnel, loan.personnel_id);
    // Both amounts use the plain format, so a loan with nothing left to pay shows "$0" and not
    // "-". The pending amount is taken as stored, not recomputed from the loan's payments.
    rows.push_back({employee ? employee->nombre : loan.personnel_id, loan.fecha,
                    format_dollar(loan.monto_original), format_dollar(loan.monto_pendiente),
                    loan.descripcion});
  }
  return rows;
}

}  // namespace corralix::google_sheets
