/*
 * Checks the header and cell texts of each tab's rows directly on records built in memory, with no
 * files or services. The values are picked to sit on the formatting edges: ties, fractions below
 * one, zeros, negatives, absent weights and ids that nearly match. Row 0 is the header throughout,
 * so records start at row 1.
 */
#include "google_sheets/tab_layout.hpp"

#include <gtest/gtest.h>

namespace corralix::google_sheets {
namespace {

using Row = std::vector<std::string>;

// Sets just the fields the employee lookup uses; a test that needs pay or dates fills them in
// afterwards.
records::Personnel employee(std::string id, std::string nombre, std::string cargo) {
  records::Personnel p;
  p.id = std::move(id);
  p.nombre = std::move(nombre);
  p.cargo = std::move(cargo);
  return p;
}

// 2.5 lies halfway between 2 and 3 and goes to the even "$2". The total 4 × 2.5 = 10 shows that
// the unrounded price is multiplied.
TEST(TabLayout, SalesRoundTheExactValuesHalfToEven) {
  records::Sale sale;
  sale.fecha_inicio = "01/03/2024";
  sale.fecha_cierre = "15/03/2024";
  sale.tipo = "Vaca";
  sale.litros = 4;
  sale.precio_cop = 2.5;
  sale.precio_usd = 0.6;
  // The rate has no column, so setting it must not change the row.
  sale.tasa_bcv = 36.5;
  const Rows rows = sales_rows({sale});
  ASSERT_EQ(rows.size(), 2u);
  // The extra parentheses keep the commas inside the braces from being read as macro argument
  // separators.
  EXPECT_EQ(rows[0], (Row{"FECHA INICIO", "FECHA CIERRE", "TIPO", "LITROS", "PRECIO COP/L",
                          "PRECIO USD/L", "TOTAL COP", "TOTAL USD"}));
  EXPECT_EQ(rows[1],
            (Row{"01/03/2024", "15/03/2024", "Vaca", "4 L", "$2", "$0.60", "$10", "$2.40"}));
}

TEST(TabLayout, PersonnelShowsPositivePayOnly) {
  auto p = employee("e1", "Ana", "Ordeñadora");
  p.documento = "V-1";
  p.fecha_inicio = "02/01/2023";
  p.fecha_salida = "01/01/2024";
  // 0.75 is positive, so it is shown, but its decimals are cut and the cell reads "$0". The 0 and
  // the -5 below both give "-".
  p.pago_cop_monto = 0.75;
  p.pago_usd_monto = 0;
  p.pago_bs_monto = -5;
  const Rows rows = personnel_rows({p});
  EXPECT_EQ(rows[0], (Row{"NOMBRE", "DOCUMENTO", "CARGO", "FECHA INICIO", "SUELDO COP",
                          "SUELDO USD", "SUELDO BS"}));
  EXPECT_EQ(rows[1], (Row{"Ana", "V-1", "Ordeñadora", "02/01/2023", "$0", "-", "-"}));
}

TEST(TabLayout, TreatmentsInventoryAndBirths) {
  // A negative quantity is kept as "-3", unlike pay, where negative amounts are replaced by a
  // dash.
  records::Treatment t{"t1",     "05/02/2024", -3,           "Lote 1", "Vacuna",
                       "Aftosa", 30,           "06/03/2024", true};
  EXPECT_EQ(treatment_rows({t}),
            (Rows{{"FECHA", "CANTIDAD", "LOTE", "TIPO", "MEDICAMENTO", "PRÓXIMA APLICACIÓN"},
                  {"05/02/2024", "-3", "Lote 1", "Vacuna", "Aftosa", "06/03/2024"}}));

  // The final 350.5 has no column, and the empty observation must stay an empty cell.
  records::InventoryMovement m{"m1", "07/02/2024", 12, "L2", "Pedro", "entrada", "", 350.5};
  EXPECT_EQ(inventory_rows({m}),
            (Rows{{"FECHA", "CANTIDAD", "LOTE", "PROPIETARIO", "ACCIÓN", "OBSERVACIÓN"},
                  {"07/02/2024", "12", "L2", "Pedro", "entrada", ""}}));

  records::Birth with_weight{"b1",     "08/02/2024", "hembra", "M1",  "P1",
                             "bufalo", 32.0,         "sana",   "obs", std::nullopt};
  records::Birth without_weight = with_weight;
  // An absent weight must give "-", which differs from a weight of zero.
  without_weight.weight = std::nullopt;
  const Rows births = birth_rows({with_weight, without_weight});
  EXPECT_EQ(births[0], (Row{"FECHA", "SEXO", "ID MADRE", "ID PADRE", "TIPO", "PESO", "CONDICIÓN",
                            "OBSERVACIÓN"}));
  EXPECT_EQ(births[1][5], "32 kg");
  EXPECT_EQ(births[2][5], "-");
}

TEST(TabLayout, PayrollLooksUpTheFirstMatchingEmployee) {
  // Two employees share the id e1, so the expected "Ana" proves that the first one wins.
  const std::vector<records::Personnel> staff = {employee("e1", "Ana", "Ordeñadora"),
                                                 employee("e1", "Otra Ana", "Vaquera"),
                                                 employee("E2", "Luis", "Encargado")};
  records::PayrollPayment paid;
  paid.personnel_id = "e1";
  paid.periodo = "2024-03";
  paid.fecha_pago = "31/03/2024";
  paid.monto_cop = 0;
  paid.dias_perdidos = 2;
  // The sum is 450.95, and the expected "-$450" shows the decimals being dropped, not rounded up
  // to 451. The net of 1200.99 becomes "$1200" in the same way.
  paid.descuento_dias = 100.5;
  paid.abono_prestamo = 200.25;
  paid.otras_deducciones = 150.2;
  paid.neto_cop = 1200.99;
  paid.neto_usd = 0;
  paid.neto_bs = 350.5;
  paid.estado = "pagado";
  // Copied from the first payment, so the period, the lost days and the bolivar net must come out
  // the same in both rows.
  records::PayrollPayment unknown = paid;
  unknown.personnel_id = "e2";  // case counts: no match
  unknown.descuento_dias = 0;
  unknown.abono_prestamo = 0;
  unknown.otras_deducciones = 0;
  unknown.neto_cop = 0;
  // The ß becomes two letters, SS, so the upper-casing has to work on Unicode text and may
  // lengthen it.
  unknown.estado = "straße";
  const Rows rows = payroll_rows({paid, unknown}, staff);
  EXPECT_EQ(rows[0],
            (Row{"EMPLEADO", "CARGO", "PERÍODO", "FECHA PAGO", "SUELDO COP", "DÍAS PERDIDOS",
                 "DEDUCCIONES", "NETO COP", "NETO USD", "NETO BS", "ESTADO"}));
  EXPECT_EQ(rows[1], (Row{"Ana", "Ordeñadora", "2024-03", "31/03/2024", "$0", "2", "-$450", "$1200",
                          "-", "Bs.350", "PAGADO"}));
  EXPECT_EQ(rows[2], (Row{"e2", "", "2024-03", "31/03/2024", "$0", "2", "-", "$0", "-", "Bs.350",
                          "STRASSE"}));
}

TEST(TabLayout, LoansNameTheEmployeeOrKeepTheId) {
  const std::vector<records::Personnel> staff = {employee("e1", "Ana", "Ordeñadora")};
  // Amounts are cut towards zero: 500.9 gives "$500" and -20.5 gives "$-20", with the sign after
  // the dollar symbol. The payment in the list leaves the row unchanged.
  records::Loan known{"l1", "e1", "01/02/2024", 500.9, -20.5, "Adelanto", {{"p1", "x", 10, {}}}};
  // The leading space makes the id differ from e1. No trimming is done, so the cell keeps the
  // space.
  records::Loan unknown{"l2", " e1", "02/02/2024", 0, 0, "", {}};
  EXPECT_EQ(loan_rows({known, unknown}, staff),
            (Rows{{"EMPLEADO", "FECHA", "MONTO ORIGINAL", "MONTO PENDIENTE", "DESCRIPCIÓN"},
                  {"Ana", "01/02/2024", "$500", "$-20", "Adelanto"},
                  {" e1", "02/02/2024", "$0", "$0", ""}}));
}

TEST(TabLayout, EmptyListsGiveTheHeaderRowAlone) {
  EXPECT_EQ(sales_rows({}).size(), 1u);
  EXPECT_EQ(payroll_rows({}, {}).size(), 1u);
  // The header keeps its five columns even when both lists are empty.
  EXPECT_EQ(loan_rows({}, {}).front().size(), 5u);
}

}  // namespace
}  // namespace corralix::google_sheets
