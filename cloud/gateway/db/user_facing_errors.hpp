#pragma once
// The database failures that mean the same to the user whichever service met them, in the
// user's words: PostgreSQL's own text names its internals (an index's row size, the time-out
// setting), which the page could only show as they are. One text each, for every service.
// Header only, so the request grammar (which links no database client) can use it too.
#include <optional>
#include <string>
#include <string_view>

namespace corralix::cloud::db {

struct UserFacingError {
  int status;
  std::string code;  // the SQLSTATE, or PGRST003 when no connection came free in time
  std::string message;
};

// 57014 (a statement stopped by the time-out): 504, which the page tells apart from the 503 of
// a lost database. 54000 (a value too large to keep): 400.
inline std::optional<UserFacingError> user_facing(std::string_view sqlstate) {
  if (sqlstate == "57014") {
    return UserFacingError{
        504, "57014",
        "La consulta tardó demasiado y se detuvo; no se cambió nada. Prueba con menos datos (un "
        "filtro o un rango de fechas más corto) o inténtalo de nuevo en un momento."};
  }
  if (sqlstate == "54000") {
    return UserFacingError{400, "54000",
                           "Un dato es demasiado grande para guardarlo (por ejemplo, un texto muy "
                           "largo). Acórtalo e inténtalo de nuevo."};
  }
  return std::nullopt;
}

// The caller's own requests held its share of the database connections for the whole wait
// (see Pool).
inline UserFacingError share_busy() {
  return {503, "PGRST003",
          "Hay demasiadas consultas tuyas en curso; no se hizo nada con esta. Espera unos "
          "segundos e inténtalo de nuevo."};
}

// Others' work kept every connection the caller could have had for the whole wait: the cause is
// the server's load, not the caller.
inline UserFacingError server_busy() {
  return {503, "PGRST003",
          "El servidor está ocupado atendiendo a otros usuarios; no se hizo nada con esta "
          "consulta. Espera unos segundos e inténtalo de nuevo."};
}

}  // namespace corralix::cloud::db
