#include "lib/invoke_handler.hpp"

#include <array>
#include <string_view>

#include "app_updates/commands.hpp"
#include "commands/data_files/host_paths.hpp"
#include "commands/data_files/list_files.hpp"
#include "commands/data_files/local_override.hpp"
#include "commands/data_files/settings_files.hpp"
#include "commands/dxf_file.hpp"
#include "commands/json/number_text.hpp"
#include "commands/network/nitter_feed.hpp"
#include "commands/network/rates_fetch.hpp"
#include "google_sheets/sync.hpp"
#include "lib/command_args.hpp"

namespace corralix {

namespace {

using data_files::HostPaths;
using dispatch::ArgsBody;
using dispatch::CommandArgument;

/// One sync call: the request, its parsed arguments and the host's path settings.
struct Call {
  shell::AppHandle& app;
  shell::CommandRequest& request;
  ArgsBody args;
  HostPaths paths;

  CommandArgument arg(std::string_view key) { return {request.name, key, args}; }

  void fail(const std::string& text) {
    std::string quoted;
    json::append_quoted(quoted, text);
    request.reply->reject(std::move(quoted));
  }
  void reply(const Status& status) {
    if (status) {
      request.reply->resolve("null");
    } else {
      fail(status.error());
    }
  }
  template <class T>
  void reply(const Result<T>& result) {
    if (!result) return fail(result.error());
    request.reply->resolve(records::to_compact(*result));
  }
};

using Runner = void (*)(Call&);

/// Reads one argument; on failure replies its text and returns false.
template <class T, class Reader>
bool take(Call& c, Reader reader, std::string_view key, std::optional<T>& out) {
  auto value = reader(c.arg(key));
  if (!value) {
    c.fail(value.error());
    return false;
  }
  out.emplace(std::move(*value));
  return true;
}

// Runs `body` with one argument read by `reader` under `key`.
#define WITH_ARG(Type, reader, key, name) \
  std::optional<Type> name;               \
  if (!take<Type>(c, dispatch::reader, key, name)) return;

void run_is_first_run(Call& c) {
  auto first = data_files::is_first_run(c.paths);
  if (!first) return c.fail(first.error());
  c.request.reply->resolve(*first ? "true" : "false");
}
void run_load_module_config(Call& c) { c.reply(data_files::load_module_config(c.paths)); }
void run_save_module_config(Call& c) {
  WITH_ARG(records::ModuleConfig, module_config_arg, "config", config);
  c.reply(data_files::save_module_config(c.paths, *config));
}
void run_fetch_rates(Call& c) { c.reply(network::fetch_rates()); }
void run_save_rates(Call& c) {
  WITH_ARG(records::Rates, rates_arg, "rates", rates);
  c.reply(data_files::save_rates(c.paths, *rates));
}
void run_load_rates_history(Call& c) { c.reply(data_files::load_rates_history(c.paths)); }
void run_load_sales(Call& c) { c.reply(data_files::load_sales(c.paths)); }
void run_save_sales(Call& c) {
  WITH_ARG(std::vector<records::Sale>, vec_sale_arg, "sales", sales);
  c.reply(data_files::save_sales(c.paths, *sales));
}
void run_load_buyers(Call& c) { c.reply(data_files::load_buyers(c.paths)); }
void run_save_buyers(Call& c) {
  WITH_ARG(records::BuyersMap, save_buyers_arg, "buyers", buyers);
  c.reply(data_files::save_buyers(c.paths, *buyers));
}
void run_add_buyer(Call& c) {
  WITH_ARG(std::string, text_arg, "name", name);
  WITH_ARG(records::Buyer, buyer_arg, "buyer", buyer);
  c.reply(data_files::add_buyer(c.paths, *name, *buyer));
}
void run_delete_buyer(Call& c) {
  WITH_ARG(std::string, text_arg, "name", name);
  c.reply(data_files::delete_buyer(c.paths, *name));
}
void run_load_treatments(Call& c) { c.reply(data_files::load_treatments(c.paths)); }
void run_save_treatment(Call& c) {
  WITH_ARG(records::Treatment, treatment_arg, "treatment", treatment);
  c.reply(data_files::save_treatment(c.paths, *treatment));
}
void run_delete_treatment(Call& c) {
  WITH_ARG(std::string, text_arg, "id", id);
  c.reply(data_files::delete_treatment(c.paths, *id));
}
void run_load_inventory_movements(Call& c) {
  c.reply(data_files::load_inventory_movements(c.paths));
}
void run_save_inventory_movement(Call& c) {
  WITH_ARG(records::InventoryMovement, inventory_movement_arg, "movement", movement);
  c.reply(data_files::save_inventory_movement(c.paths, *movement));
}
void run_delete_inventory_movement(Call& c) {
  WITH_ARG(std::string, text_arg, "id", id);
  c.reply(data_files::delete_inventory_movement(c.paths, *id));
}
void run_load_births(Call& c) { c.reply(data_files::load_births(c.paths)); }
void run_save_birth(Call& c) {
  WITH_ARG(records::Birth, birth_arg, "birth", birth);
  c.reply(data_files::save_birth(c.paths, *birth));
}
void run_delete_birth(Call& c) {
  WITH_ARG(std::string, text_arg, "id", id);
  c.reply(data_files::delete_birth(c.paths, *id));
}
void run_load_personnel(Call& c) { c.reply(data_files::load_personnel(c.paths)); }
void run_save_personnel(Call& c) {
  WITH_ARG(records::Personnel, personnel_arg, "person", person);
  c.reply(data_files::save_personnel(c.paths, *person));
}
void run_delete_personnel(Call& c) {
  WITH_ARG(std::string, text_arg, "id", id);
  c.reply(data_files::delete_personnel(c.paths, *id));
}
void run_load_payroll(Call& c) { c.reply(data_files::load_payroll(c.paths)); }
void run_save_payroll(Call& c) {
  WITH_ARG(records::PayrollPayment, payroll_payment_arg, "payment", payment);
  c.reply(data_files::save_payroll(c.paths, *payment));
}
void run_delete_payroll(Call& c) {
  WITH_ARG(std::string, text_arg, "id", id);
  c.reply(data_files::delete_payroll(c.paths, *id));
}
void run_load_loans(Call& c) { c.reply(data_files::load_loans(c.paths)); }
void run_save_loan(Call& c) {
  WITH_ARG(records::Loan, loan_arg, "loan", loan);
  c.reply(data_files::save_loan(c.paths, *loan));
}
void run_delete_loan(Call& c) {
  WITH_ARG(std::string, text_arg, "id", id);
  c.reply(data_files::delete_loan(c.paths, *id));
}
void run_load_potreros(Call& c) { c.reply(data_files::load_potreros(c.paths)); }
void run_save_potreros(Call& c) {
  WITH_ARG(json::JsonValue, json_value_arg, "data", data);
  c.reply(data_files::save_potreros(c.paths, *data));
}
void run_read_dxf_file(Call& c) {
  WITH_ARG(std::string, text_arg, "path", path);
  c.reply(commands::read_dxf_file(
      *path, [&](std::string_view p) { return c.app.picked_in_open_dialog(p); }));
}
void run_load_feed_config_cmd(Call& c) { c.reply(data_files::load_feed_config(c.paths)); }
void run_save_feed_config(Call& c) {
  WITH_ARG(records::FeedConfig, feed_config_arg, "config", config);
  c.reply(data_files::save_feed_config(c.paths, *config));
}
void run_load_feed_cache(Call& c) { c.reply(data_files::load_feed_cache(c.paths)); }
void run_fetch_nitter_feed(Call& c) { c.reply(network::fetch_nitter_feed(c.paths)); }
void run_override_local_data(Call& c) {
  WITH_ARG(std::vector<records::Sale>, vec_sale_arg, "sales", sales);
  WITH_ARG(std::vector<records::Personnel>, vec_personnel_arg, "personnel", personnel);
  WITH_ARG(std::vector<records::Treatment>, vec_treatment_arg, "treatments", treatments);
  WITH_ARG(std::vector<records::InventoryMovement>, vec_inventory_movement_arg, "inventory",
           inventory);
  WITH_ARG(std::vector<records::Birth>, vec_birth_arg, "births", births);
  WITH_ARG(std::vector<records::PayrollPayment>, vec_payroll_payment_arg, "payroll", payroll);
  WITH_ARG(std::vector<records::Loan>, vec_loan_arg, "loans", loans);
  data_files::LocalData data{std::move(*sales),     std::move(*personnel), std::move(*treatments),
                             std::move(*inventory), std::move(*births),    std::move(*payroll),
                             std::move(*loans)};
  c.reply(data_files::override_local_data(c.paths, data));
}
void run_sync_all_to_sheets(Call& c) {
  WITH_ARG(records::GoogleSheetsSyncConfig, sheets_sync_config_arg, "config", config);
  c.reply(google_sheets::sync_all_to_sheets(*config, c.paths));
}
void run_get_runtime_info(Call& c) {
  c.request.reply->resolve(app_updates::get_runtime_info(c.app));
}

#undef WITH_ARG

struct SyncCommand {
  std::string_view name;
  Runner run;
};

constexpr std::array<SyncCommand, 40> kSyncCommands{{
    {"get_runtime_info", run_get_runtime_info},
    {"is_first_run", run_is_first_run},
    {"load_module_config", run_load_module_config},
    {"save_module_config", run_save_module_config},
    {"fetch_rates", run_fetch_rates},
    {"save_rates", run_save_rates},
    {"load_rates_history", run_load_rates_history},
    {"load_sales", run_load_sales},
    {"save_sales", run_save_sales},
    {"load_buyers", run_load_buyers},
    {"save_buyers", run_save_buyers},
    {"add_buyer", run_add_buyer},
    {"delete_buyer", run_delete_buyer},
    {"load_treatments", run_load_treatments},
    {"save_treatment", run_save_treatment},
    {"delete_treatment", run_delete_treatment},
    {"load_inventory_movements", run_load_inventory_movements},
    {"save_inventory_movement", run_save_inventory_movement},
    {"delete_inventory_movement", run_delete_inventory_movement},
    {"load_births", run_load_births},
    {"save_birth", run_save_birth},
    {"delete_birth", run_delete_birth},
    {"load_personnel", run_load_personnel},
    {"save_personnel", run_save_personnel},
    {"delete_personnel", run_delete_personnel},
    {"load_payroll", run_load_payroll},
    {"save_payroll", run_save_payroll},
    {"delete_payroll", run_delete_payroll},
    {"load_loans", run_load_loans},
    {"save_loan", run_save_loan},
    {"delete_loan", run_delete_loan},
    {"load_potreros", run_load_potreros},
    {"save_potreros", run_save_potreros},
    {"read_dxf_file", run_read_dxf_file},
    {"load_feed_config_cmd", run_load_feed_config_cmd},
    {"save_feed_config", run_save_feed_config},
    {"load_feed_cache", run_load_feed_cache},
    {"fetch_nitter_feed", run_fetch_nitter_feed},
    {"override_local_data", run_override_local_data},
    {"sync_all_to_sheets", run_sync_all_to_sheets},
}};

using AsyncStart = void (*)(shell::AppHandle&, std::shared_ptr<shell::Reply>);

struct AsyncCommand {
  std::string_view name;
  AsyncStart start;
};

constexpr std::array<AsyncCommand, 3> kAsyncCommands{{
    {"check_for_app_update", app_updates::start_check_for_app_update},
    {"download_app_update", app_updates::start_download_app_update},
    {"install_app_update", app_updates::start_install_app_update},
}};

HostPaths host_paths(const shell::AppHandle& app) {
  if (auto configured = app.state().get<HostPaths>()) return *configured;
  return data_files::built_in_host_paths();
}

}  // namespace

bool invoke_handler(shell::AppHandle& app, shell::CommandRequest& request) {
  // The whole name, byte for byte: no case folding, no trimming.
  for (const auto& command : kAsyncCommands) {
    if (request.name == command.name) {
      command.start(app, request.reply);
      return true;
    }
  }
  for (const auto& command : kSyncCommands) {
    if (request.name == command.name) {
      Call call{app, request, ArgsBody(request.body), host_paths(app)};
      command.run(call);
      return true;
    }
  }
  return false;
}

}  // namespace corralix
