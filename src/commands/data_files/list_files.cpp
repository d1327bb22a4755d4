/*
 * Keeps lists of records as JSON files, one root object per file, and changes them by reading the
 * whole file, editing the list in memory and writing the whole file back. One set of templates
 * serves six of the files, with a small trait giving each root its file name, error word and list.
 * The health plan has its own read and write pair, since its errors carry no prefix and its load
 * may first bring in a legacy copy. Nothing is cached between calls.
 */
#include "commands/data_files/list_files.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "commands/data_files/file_io.hpp"

namespace corralix::data_files {

namespace fs = std::filesystem;
using namespace records;

namespace {

// Ties a root type to its file, the word used in its error texts and its list. The primary
// template is left undefined, so using a root without a specialization fails to compile.
template <class Root>
struct ListFile;

template <>
struct ListFile<SalesDB> {
  static constexpr const char* file = "ventas_leche.json";
  static constexpr const char* word = "sales";
  static auto& list(SalesDB& r) { return r.ventas; }
};
template <>
struct ListFile<BirthsDB> {
  static constexpr const char* file = "inventario_nacimientos.json";
  static constexpr const char* word = "births";
  static auto& list(BirthsDB& r) { return r.births; }
};
template <>
struct ListFile<InventoryDB> {
  static constexpr const char* file = "inventario_movimientos.json";
  static constexpr const char* word = "inventory";
  static auto& list(InventoryDB& r) { return r.movements; }
};
template <>
struct ListFile<PersonnelDB> {
  static constexpr const char* file = "personal.json";
  static constexpr const char* word = "personnel";
  static auto& list(PersonnelDB& r) { return r.personal; }
};
template <>
struct ListFile<PayrollDB> {
  static constexpr const char* file = "nomina_pagos.json";
  static constexpr const char* word = "payroll";
  static auto& list(PayrollDB& r) { return r.payments; }
};
template <>
struct ListFile<LoansDB> {
  static constexpr const char* file = "nomina_prestamos.json";
  static constexpr const char* word = "loans";
  static auto& list(LoansDB& r) { return r.loans; }
};

// Builds texts such as "Failed to parse births JSON: ..." from the verb "parse", the trait's word
// "births" and a detail that brings its own leading space.
template <class Root>
std::string word_message(const char* what, const std::string& detail) {
  return std::string("Failed to ") + what + " " + ListFile<Root>::word + detail;
}

/// Reads the root from `folder`; a missing file is an empty root.
template <class Root>
Result<Root> read_root(const fs::path& folder) {
  fs::path file = folder / ListFile<Root>::file;
  if (!path_exists(file)) return Root{};
  auto text = read_text_file(file);
  if (!text) return Result<Root>::failure(word_message<Root>("read", " file: " + text.error()));
  auto root = records::parse_text<Root>(*text);
  // A damaged file is an error, not an empty root; upsert and remove stop on it before writing, so
  // the file on disk keeps its content.
  if (!root) return Result<Root>::failure(word_message<Root>("parse", " JSON: " + root.error()));
  return root;
}

template <class Root>
Status write_root(const fs::path& folder, const Root& root) {
  auto written = write_file_atomic(folder / ListFile<Root>::file, records::to_pretty(root));
  if (!written) return Status::failure(word_message<Root>("write", " file: " + written.error()));
  return ok_status();
}

template <class Root>
auto load_list(const HostPaths& paths) {
  using List = std::remove_reference_t<decltype(ListFile<Root>::list(std::declval<Root&>()))>;
  auto root = read_root<Root>(data_dir(paths));
  if (!root) return Result<List>::failure(root.error());
  // The root is a local about to go away, so its list is moved out instead of copied.
  return Result<List>(std::move(ListFile<Root>::list(*root)));
}

// The record keeps its place when its id is found: putting b into a, b, c leaves the order a, b,
// c. Only the first match is replaced, so later duplicates of the id stay.
template <class List, class Record>
void upsert_by_id(List& list, const Record& record) {
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.id == record.id; });
  if (it != list.end()) {
    *it = record;
  } else {
    list.push_back(record);
  }
}

// Unlike the upsert this takes out duplicates too, and an id that is not there leaves the list as
// it was.
template <class List>
void remove_by_id(List& list, std::string_view id) {
  std::erase_if(list, [&](const auto& r) { return r.id == id; });
}

// Read and write share one folder value. data_dir picks by what exists on disk, so asking again
// between the steps could name another folder.
template <class Root, class Record>
Status upsert(const HostPaths& paths, const Record& record) {
  auto folder = ensure_data_dir(paths);
  if (!folder) return Status::failure(folder.error());
  auto root = read_root<Root>(*folder);
  if (!root) return Status::failure(root.error());
  upsert_by_id(ListFile<Root>::list(*root), record);
  return write_root(*folder, *root);
}

// With no file yet, the read gives an empty root and the write then creates a file with an empty
// list.
template <class Root>
Status remove(const HostPaths& paths, std::string_view id) {
  auto folder = ensure_data_dir(paths);
  if (!folder) return Status::failure(folder.error());
  auto root = read_root<Root>(*folder);
  if (!root) return Status::failure(root.error());
  remove_by_id(ListFile<Root>::list(*root), id);
  return write_root(*folder, *root);
}

constexpr const char* kHealthPlanFile = "plan_sanitario.json";

// Tries to fill the missing target from the legacy place. It returns nothing: a failed copy is
// only printed, and the caller goes on to read the target, which gives an empty plan if there is
// still no file.
void migrate_legacy_health_plan(const HostPaths& paths, const fs::path& target) {
  std::printf("File not found in new path. Checking legacy...\n");
  auto legacy = legacy_health_plan_path(paths);
  if (!legacy) return;
  std::printf("Legacy path candidate: %s\n", legacy->c_str());
  if (!path_exists(*legacy)) {
    std::printf("Legacy file not found.\n");
    return;
  }
  std::printf("Legacy file found! Migrating...\n");
  auto copied = copy_file_atomic(*legacy, target);
  if (copied) {
    std::printf("Migration successful!\n");
  } else {
    std::printf("Migration failed: %s\n", copied.error().c_str());
  }
}

/// The plan in `folder`; a missing file is an empty plan. Errors are the bare texts.
Result<HealthPlan> read_health_plan(const fs::path& file) {
  if (!path_exists(file)) return HealthPlan{};
  auto text = read_text_file(file);
  if (!text) return Result<HealthPlan>::failure(text.error());
  return records::parse_text<HealthPlan>(*text);
}

Status write_health_plan(const fs::path& file, const HealthPlan& plan) {
  return write_file_atomic(file, records::to_pretty(plan));
}

}  // namespace

Result<std::vector<Sale>> load_sales(const HostPaths& p) { return load_list<SalesDB>(p); }
Result<std::vector<Birth>> load_births(const HostPaths& p) { return load_list<BirthsDB>(p); }
Result<std::vector<InventoryMovement>> load_inventory_movements(const HostPaths& p) {
  return load_list<InventoryDB>(p);
}
Result<std::vector<Personnel>> load_personnel(const HostPaths& p) {
  return load_list<PersonnelDB>(p);
}
Result<std::vector<PayrollPayment>> load_payroll(const HostPaths& p) {
  return load_list<PayrollDB>(p);
}
Result<std::vector<Loan>> load_loans(const HostPaths& p) { return load_list<LoansDB>(p); }

// The old file is not read, so the given list becomes the whole content even when the old file
// could not be parsed.
Status save_sales(const HostPaths& paths, const std::vector<Sale>& sales) {
  auto folder = ensure_data_dir(paths);
  if (!folder) return Status::failure(folder.error());
  return write_root(*folder, SalesDB{sales});
}

Status save_birth(const HostPaths& p, const Birth& r) { return upsert<BirthsDB>(p, r); }
Status save_inventory_movement(const HostPaths& p, const InventoryMovement& r) {
  return upsert<InventoryDB>(p, r);
}
Status save_personnel(const HostPaths& p, const Personnel& r) { return upsert<PersonnelDB>(p, r); }
Status save_payroll(const HostPaths& p, const PayrollPayment& r) { return upsert<PayrollDB>(p, r); }
Status save_loan(const HostPaths& p, const Loan& r) { return upsert<LoansDB>(p, r); }

Status delete_birth(const HostPaths& p, std::string_view id) { return remove<BirthsDB>(p, id); }
Status delete_inventory_movement(const HostPaths& p, std::string_view id) {
  return remove<InventoryDB>(p, id);
}
Status delete_personnel(const HostPaths& p, std::string_view id) {
  return remove<PersonnelDB>(p, id);
}
Status delete_payroll(const HostPaths& p, std::string_view id) { return remove<PayrollDB>(p, id); }
Status delete_loan(const HostPaths& p, std::string_view id) { return remove<LoansDB>(p, id); }

Result<HealthPlan> load_treatments(const HostPaths& paths) {
  auto folder = ensure_data_dir(paths);
  if (!folder) return Result<HealthPlan>::failure(folder.error());
  fs::path file = *folder / kHealthPlanFile;
  std::printf("Loading treatments from: %s\n", file.c_str());
  // The copy has to come before the read below, which would otherwise see a missing file and
  // answer with an empty plan. Once the plan file exists, the legacy place is no longer looked at.
  if (!path_exists(file)) migrate_legacy_health_plan(paths, file);
  std::fflush(stdout);
  // A plan file that does not parse is reported, not taken for an empty plan, so the
  // spreadsheet export never publishes an empty health plan over a damaged file.
  return read_health_plan(file);
}

Status save_treatment(const HostPaths& paths, const Treatment& treatment) {
  auto folder = ensure_data_dir(paths);
  if (!folder) return Status::failure(folder.error());
  fs::path file = *folder / kHealthPlanFile;
  auto plan = read_health_plan(file);
  if (!plan) return Status::failure(plan.error());
  upsert_by_id(plan->tratamientos, treatment);
  return write_health_plan(file, *plan);
}

Status delete_treatment(const HostPaths& paths, std::string_view id) {
  // Asks for the folder without creating it, so deleting from a plan that does not exist leaves
  // the disk untouched; the other deletes create the folder and the file.
  fs::path file = data_dir(paths) / kHealthPlanFile;
  if (!path_exists(file)) return ok_status();
  auto plan = read_health_plan(file);
  if (!plan) return Status::failure(plan.error());
  remove_by_id(plan->tratamientos, id);
  return write_health_plan(file, *plan);
}

}  // namespace corralix::data_files
