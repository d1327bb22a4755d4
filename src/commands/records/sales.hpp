#pragma once
// Milk sales, the day's exchange rates and the buyers' price rules.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_json.hpp"

namespace corralix::records {

/// One milk sale over a period.
struct Sale {
  std::optional<std::string> id{};
  std::string fecha_inicio{};
  std::string fecha_cierre{};
  std::int32_t litros{};
  std::string tipo{};
  double precio_cop{};
  double precio_usd{};
  std::optional<double> tasa_bcv{};
  std::optional<double> tasa_p2p{};
  std::optional<double> tasa_cop{};

  friend bool operator==(const Sale&, const Sale&) = default;
};
template <>
struct RecordTraits<Sale> {
  static constexpr std::string_view name = "Sale";
  static constexpr auto fields =
      std::make_tuple(field("id", &Sale::id), field("fecha_inicio", &Sale::fecha_inicio),
                      field("fecha_cierre", &Sale::fecha_cierre), field("litros", &Sale::litros),
                      field("tipo", &Sale::tipo), field("precio_cop", &Sale::precio_cop),
                      field("precio_usd", &Sale::precio_usd), field("tasa_bcv", &Sale::tasa_bcv),
                      field("tasa_p2p", &Sale::tasa_p2p), field("tasa_cop", &Sale::tasa_cop));
};

/// Root of the sales files.
struct SalesDB {
  std::vector<Sale> ventas{};

  friend bool operator==(const SalesDB&, const SalesDB&) = default;
};
template <>
struct RecordTraits<SalesDB> {
  static constexpr std::string_view name = "SalesDB";
  static constexpr auto fields = std::make_tuple(field("ventas", &SalesDB::ventas));
};

/// One day's exchange rates; 0 stands for a rate that could not be had.
struct Rates {
  double bcv{};
  double p2p{};
  double cop{};
  double euro_bcv{};

  friend bool operator==(const Rates&, const Rates&) = default;
};
template <>
struct RecordTraits<Rates> {
  static constexpr std::string_view name = "Rates";
  static constexpr auto fields =
      std::make_tuple(field("bcv", &Rates::bcv), field("p2p", &Rates::p2p),
                      field("cop", &Rates::cop), field("euro_bcv", &Rates::euro_bcv));
};

/// One price rule of a buyer.
struct BuyerPricing {
  std::string tipo{};
  double precio{};
  double porcentaje{};

  friend bool operator==(const BuyerPricing&, const BuyerPricing&) = default;
};
template <>
struct RecordTraits<BuyerPricing> {
  static constexpr std::string_view name = "BuyerPricing";
  static constexpr auto fields =
      std::make_tuple(field("tipo", &BuyerPricing::tipo), field("precio", &BuyerPricing::precio),
                      field("porcentaje", &BuyerPricing::porcentaje));
};

/// A buyer's price rules for cow and buffalo milk; the name is its key in the buyer book.
struct Buyer {
  std::vector<BuyerPricing> vaca{};
  std::vector<BuyerPricing> bufala{};

  friend bool operator==(const Buyer&, const Buyer&) = default;
};
template <>
struct RecordTraits<Buyer> {
  static constexpr std::string_view name = "Buyer";
  static constexpr auto fields =
      std::make_tuple(field("vaca", &Buyer::vaca), field("bufala", &Buyer::bufala));
};

/// The buyer book: buyer name to price rules.
using BuyersMap = KeyedMap<Buyer>;
/// The rate history: local date ("%Y-%m-%d") to that day's rates.
using RatesHistory = KeyedMap<Rates>;

}  // namespace corralix::records
