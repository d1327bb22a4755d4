// libFuzzer target: the query-string grammar must answer every input with a tree or a
// PGRST error, never a crash, a hang or an uncaught exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rest/api_error.hpp"
#include "rest/api_request.hpp"
#include "rest/query_parser.hpp"

using namespace corralix::cloud::rest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 6) {
      case 0:
        parse_select(text);
        break;
      case 1:
        parse_logic(true, false, text);
        break;
      case 2:
        parse_condition("c", text);
        break;
      case 3:
        parse_order(text);
        break;
      case 4:
        parse_name_list(text, "columns");
        break;
      default: {
        HttpRequest request{"GET", "/t", text, {{"prefer", "count=exact"}}, ""};
        read_api_request(request);
        request.method = "POST";
        request.body = text;
        read_api_request(request);
        break;
      }
    }
  } catch (const ApiException&) {
    // A refused input is a correct answer.
  }
  return 0;
}
