/*
 * Tests the whole export from data files to request bodies against fake services, and the reading
 * of service settings from an environment variable. `CommandSetup` writes the files, creates the
 * tabs and installs the settings override, which its destructor removes. The export tests then
 * call `sync_all_to_sheets` and compare the recorded PUT bodies with JSON made by `body`. The code
 * is compiled only when CORRALIX_TEST_SEAMS is defined.
 */
#include "google_sheets/sync.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "google_sheets/service_settings.hpp"
#include "google_sheets/sheet_writer.hpp"
#include "google_sheets/testing/fake_services.hpp"

#ifdef CORRALIX_TEST_SEAMS

namespace corralix::google_sheets {
namespace {

using testing::FakeServices;
using testing::write_text_file;

// The command as the dispatcher calls it: real data files, real settings seam, fake services.
struct CommandSetup {
  CommandSetup() {
    // Must come before the export runs, since `sync_all_to_sheets` reads the service settings at
    // the start of each call.
    override_service_settings_for_tests(fakes.settings());
    // The project folder is a child of app, and the key file written below goes into app itself,
    // beside the project folder.
    paths.project_dir = fakes.folder.path() / "app" / "project";
    paths.data_dir_override = fakes.folder.path() / "data";
    write_text_file(fakes.folder.path() / "app" / "credentials.json", fakes.key_json());
    // The tabs exist beforehand, so the export has no need to create any. The titles are the
    // configured ones after trimming, with Personal coming from the default.
    for (const char* title : {"Ventas", "Personal", "Plan Sanitario", "Inventario", "Nacimientos",
                              "Nómina", "Préstamos"})
      fakes.sheets.add_tab(title);
    // The padding and the blank are deliberate. " Ventas " must be trimmed to match its tab, and
    // the empty second title must fall back to "Personal".
    config = {true,         " 1AbC-sheet_ID ", " Ventas ", "",         "Plan Sanitario",
              "Inventario", "Nacimientos",     "Nómina",   "Préstamos"};
    // One record per file keeps each expected body to a header and a single row. The payment and
    // the loan both refer to employee e1, so their rows also depend on personal.json.
    const std::pair<const char*, const char*> files[] = {
        {"ventas_leche.json",
         R"({"ventas":[{"fecha_inicio":"01/03/2024","fecha_cierre":"15/03/2024","litros":4,)"
         R"("tipo":"Vaca","precio_cop":2.5,"precio_usd":0.6}]})"},
        {"personal.json",
         R"({"personal":[{"id":"e1","nombre":"Ana","documento":"V-1","cargo":"Ordeñadora",)"
         R"("fecha_inicio":"02/01/2023","pago_cop_monto":1000.9,"pago_cop_pct":100,)"
         R"("pago_usd_monto":0,"pago_usd_pct":0,"pago_bs_monto":350.5,"pago_bs_pct":100}]})"},
        {"plan_sanitario.json",
         R"({"tratamientos":[{"id":"t1","fecha_aplicacion":"05/02/2024","cantidad":3,)"
         R"("lote":"L1","tipo":"Vacuna","medicamento":"Aftosa","dias_reaplicacion":30,)"
         R"("fecha_proxima":"06/03/2024","validacion":true}]})"},
        {"inventario_movimientos.json",
         R"({"movements":[{"id":"m1","date":"07/02/2024","quantity":12,"lote":"L2",)"
         R"("owner":"Pedro","action":"entrada","observation":"ok"}]})"},
        {"inventario_nacimientos.json",
         R"({"births":[{"id":"b1","date":"08/02/2024","sex":"hembra","mother_id":"M1",)"
         R"("father_id":"P1","animal_type":"bufalo","weight":35.0,"condition":"sana",)"
         R"("observation":""}]})"},
        {"nomina_pagos.json",
         R"({"payments":[{"id":"p1","personnel_id":"e1","periodo":"2024-03",)"
         R"("fecha_pago":"31/03/2024","monto_cop":1000,"monto_usd":0,"monto_bs":0,)"
         R"("dias_perdidos":1,"descuento_dias":0,"abono_prestamo":50,"otras_deducciones":0,)"
         R"("neto_cop":950,"neto_usd":0,"neto_bs":0,"estado":"pagado"}]})"},
        {"nomina_prestamos.json",
         R"({"loans":[{"id":"l1","personnel_id":"e1","fecha":"01/02/2024",)"
         R"("monto_original":500,"monto_pendiente":450,"descripcion":"Préstamo","pagos":[]}]})"},
    };
    for (const auto& [name, text] : files) write_text_file(*paths.data_dir_override / name, text);
  }
  // The override outlives a single call, so it is cleared here for later tests. As a destructor
  // this also runs when a failed ASSERT leaves the test early.
  ~CommandSetup() { override_service_settings_for_tests(std::nullopt); }

  // Finds the first PUT whose target contains the range, encoded with the same function the client
  // uses. The fallback text is not JSON, so a tab that was never written shows up plainly in the
  // failed comparison.
  std::string body_of(const std::string& title) const {
    for (const auto& request : fakes.sheets.requests())
      if (request.method == "PUT" &&
          request.target.find(encode_path_segment(tab_range(title))) != std::string::npos)
        return request.body;
    return "(not written)";
  }

  FakeServices fakes;
  data_files::HostPaths paths;
  records::GoogleSheetsSyncConfig config;
};

// The keys are in alphabetical order because `nlohmann::json` keeps object keys sorted. For Ventas
// the range reads 'Ventas'!A1, with the quotes around the title.
std::string body(const std::string& title, const std::string& values) {
  return R"({"majorDimension":"ROWS","range":"')" + title + R"('!A1","values":)" + values + "}";
}

TEST(SyncAllToSheets, ExportsTheSevenDataFiles) {
  CommandSetup setup;
  ::testing::internal::CaptureStdout();
  const auto reply = sync_all_to_sheets(setup.config, setup.paths);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  // An ASSERT rather than an EXPECT, because the next line dereferences the reply.
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, "Sincronización completada exitosamente");
  EXPECT_TRUE(printed.starts_with("Starting full sync to Google Sheets...\n")) << printed;

  // Seven requests for seven tabs leaves no room for a creation request or a repeated write, since
  // each tab's PUT is checked below.
  EXPECT_EQ(setup.fakes.sheets.requests().size(), 7u);
  // The price 2.5 is a tie and rounds to the even "$2", while the total uses the exact price: 4 ×
  // 2.5 = 10. In dollars, 4 × 0.6 = 2.4 is printed with two decimals as "$2.40".
  EXPECT_EQ(
      setup.body_of("Ventas"),
      body("Ventas", R"([["FECHA INICIO","FECHA CIERRE","TIPO","LITROS","PRECIO COP/L",)"
                     R"("PRECIO USD/L","TOTAL COP","TOTAL USD"],)"
                     R"(["01/03/2024","15/03/2024","Vaca","4 L","$2","$0.60","$10","$2.40"]])"));
  // Pay loses its decimals without rounding up, so 1000.9 gives "$1000" and 350.5 gives "Bs.350".
  // The zero dollar amount becomes "-".
  EXPECT_EQ(setup.body_of("Personal"),
            body("Personal",
                 R"([["NOMBRE","DOCUMENTO","CARGO","FECHA INICIO","SUELDO COP","SUELDO USD",)"
                 R"("SUELDO BS"],["Ana","V-1","Ordeñadora","02/01/2023","$1000","-","Bs.350"]])"));
  // The next application date is the stored text. The id, the 30 days and the validation flag have
  // no column.
  EXPECT_EQ(setup.body_of("Plan Sanitario"),
            body("Plan Sanitario",
                 R"([["FECHA","CANTIDAD","LOTE","TIPO","MEDICAMENTO","PRÓXIMA APLICACIÓN"],)"
                 R"(["05/02/2024","3","L1","Vacuna","Aftosa","06/03/2024"]])"));
  EXPECT_EQ(
      setup.body_of("Inventario"),
      body("Inventario", R"([["FECHA","CANTIDAD","LOTE","PROPIETARIO","ACCIÓN","OBSERVACIÓN"],)"
                         R"(["07/02/2024","12","L2","Pedro","entrada","ok"]])"));
  // The weight 35.0 is printed without decimals, and the empty observation still takes up its
  // cell, so the row keeps eight columns.
  EXPECT_EQ(
      setup.body_of("Nacimientos"),
      body("Nacimientos",
           R"([["FECHA","SEXO","ID MADRE","ID PADRE","TIPO","PESO","CONDICIÓN",)"
           R"("OBSERVACIÓN"],["08/02/2024","hembra","M1","P1","bufalo","35 kg","sana",""]])"));
  // Name and position come from personal.json through e1. Deductions are 0 + 50 + 0 = 50, shown as
  // "-$50", and the zero dollar and bolivar nets become "-".
  EXPECT_EQ(
      setup.body_of("Nómina"),
      body("Nómina", R"([["EMPLEADO","CARGO","PERÍODO","FECHA PAGO","SUELDO COP","DÍAS PERDIDOS",)"
                     R"("DEDUCCIONES","NETO COP","NETO USD","NETO BS","ESTADO"],)"
                     R"(["Ana","Ordeñadora","2024-03","31/03/2024","$1000","1","-$50","$950","-",)"
                     R"("-","PAGADO"]])"));
  // The stored id e1 is replaced by the employee's name; the empty payment list has no column.
  EXPECT_EQ(
      setup.body_of("Préstamos"),
      body("Préstamos", R"([["EMPLEADO","FECHA","MONTO ORIGINAL","MONTO PENDIENTE","DESCRIPCIÓN"],)"
                        R"(["Ana","01/02/2024","$500","$450","Préstamo"]])"));
}

TEST(SyncAllToSheets, AnUnreadableDataFileLeavesItsTabWithTheHeaderRow) {
  CommandSetup setup;
  // The two files fail in different ways: this one exists but its JSON is cut short, and the next
  // is missing altogether. Neither may stop the export.
  write_text_file(*setup.paths.data_dir_override / "nomina_pagos.json", "{\"payments\": [");
  std::filesystem::remove(*setup.paths.data_dir_override / "personal.json");
  const auto reply = sync_all_to_sheets(setup.config, setup.paths);
  ASSERT_TRUE(reply) << reply.error();
  // The body must close right after the header row, so no part of the broken file reaches the
  // sheet.
  EXPECT_EQ(setup.body_of("Nómina"),
            body("Nómina", R"([["EMPLEADO","CARGO","PERÍODO","FECHA PAGO","SUELDO COP",)"
                           R"("DÍAS PERDIDOS","DEDUCCIONES","NETO COP","NETO USD","NETO BS",)"
                           R"("ESTADO"]])"));
  // Without the personnel file the loan keeps its employee id.
  EXPECT_NE(setup.body_of("Préstamos").find(R"(["e1","01/02/2024")"), std::string::npos);
}

TEST(SyncAllToSheets, PrintsTheStartLineEvenWhenTheSettingsStopTheExport) {
  CommandSetup setup;
  setup.config.enabled = false;
  ::testing::internal::CaptureStdout();
  const auto reply = sync_all_to_sheets(setup.config, setup.paths);
  // Full equality, not a prefix check, shows that nothing else is printed when the export stops at
  // the settings check.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Starting full sync to Google Sheets...\n");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "La integración con Google Sheets está desactivada para este usuario.");
  // The refusal must come before any spreadsheet request is made.
  EXPECT_TRUE(setup.fakes.sheets.requests().empty());
}

// Window tests point the whole process at the fakes through the environment.
TEST(ServiceSettings, TheEnvironmentPointsATestBuildAtFakesOnlyWhenAllThreePartsAreThere) {
  // Read before the variable is set, so it can serve as the expected base for the values that must
  // be ignored.
  const std::string built_in_base = service_settings().sheets_api_base;
  struct Case {
    const char* value;
    std::vector<std::string> allow_list;
    std::string base;
    std::string ca_file;
  };
  // The parts are separated by "|": token address, API base and CA file. The first value has all
  // three and takes effect. The second has two and the last is empty, so both must leave the
  // built-in base and an empty CA file.
  const Case cases[] = {
      {"https://127.0.0.1:1/token|https://127.0.0.1:2|/tmp/ca.pem",
       {"https://127.0.0.1:1/token"},
       "https://127.0.0.1:2",
       "/tmp/ca.pem"},
      {"https://127.0.0.1:1/token|https://127.0.0.1:2", {}, built_in_base, ""},
      {"", {}, built_in_base, ""},
  };
  for (const auto& c : cases) {
    setenv("CORRALIX_TEST_SHEETS_SERVICES", c.value, 1);
    const ServiceSettings settings = service_settings();
    // Unset straight after the read, so the value cannot leak into the next case or another test.
    unsetenv("CORRALIX_TEST_SHEETS_SERVICES");
    EXPECT_EQ(settings.sheets_api_base, c.base) << c.value;
    EXPECT_EQ(settings.ca_file, c.ca_file) << c.value;
    // An empty list in a case means the allow list is not compared, not that it is expected to be
    // empty.
    if (!c.allow_list.empty()) {
      EXPECT_EQ(settings.token_allow_list, c.allow_list) << c.value;
    }
  }
}

}  // namespace
}  // namespace corralix::google_sheets

#endif
