/*
 * Checks a parsed request against the schema cache and builds the Plan from which SQL is made.
 * make_plan picks the path by action: a read builds a tree of ReadPlan nodes from the select list,
 * a mutation fills a MutatePlan plus a read over its result, and a call first chooses among
 * function overloads. Trees are built before filters, orders and paging are attached, because
 * those find their node by embed path. Unknown names throw ApiException. The plan keeps pointers
 * into the cache and a view of the request body, so both must outlive it.
 */
#include <algorithm>
#include <set>

#include "rest/api_error.hpp"
#include "rest/plan.hpp"
#include "rest/query_parser.hpp"
#include "rest/similar_name.hpp"

namespace corralix::cloud::rest {
namespace {

// Casts a select may ask for; the text is put into SQL as it stands, so only these.
const std::set<std::string> kCasts = {
    "text",   "varchar",  "int",     "int2",      "int4",        "int8", "integer",
    "bigint", "smallint", "numeric", "float4",    "float8",      "real", "boolean",
    "bool",   "date",     "time",    "timestamp", "timestamptz", "json", "jsonb",
    "uuid",   "interval", "money",   "bytea",     "citext"};

std::optional<std::string> similar_table(const SchemaCache& cache, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& [table_name, table] : cache.tables) names.push_back(table_name);
  return similar_name(name, names);
}

std::string output_key(const SelectItem& item) {
  return item.alias.empty() ? item.name : item.alias;
}

bool is_json_type(const std::string& type) { return type == "json" || type == "jsonb"; }

// One way to reach another table from the parent. The pairs in join put the embedded table's
// column first, whichever side holds the foreign key, so later code need not know the direction.
struct Relationship {
  std::string child_table;
  bool to_one = false;
  std::vector<std::pair<std::string, std::string>> join;  // (child column, parent column)
  std::string constraint;
  bool parent_holds_key = false;
};

// Collects the foreign keys that could connect parent to the embedded item, in either direction.
// An empty result means no relationship and more than one means ambiguity; embed() reports both.
std::vector<Relationship> relationships(const SchemaCache& cache, const std::string& parent,
                                        const SelectItem& item) {
  std::vector<Relationship> found;
  for (const auto& fk : cache.foreign_keys) {
    // A hint may be the constraint's name or, for a one-column key, the name of that column. A key
    // over several columns can be hinted by constraint name alone.
    const bool hinted = item.hint.empty() || item.hint == fk.name ||
                        (fk.columns.size() == 1 && fk.columns[0] == item.hint);
    if (!hinted) continue;
    // Naming the foreign key column itself, as in `mother_id(*)`, selects the referenced row. That
    // also rules out the one-to-many branch below for the same key.
    const bool by_column =
        fk.table == parent && fk.columns.size() == 1 && fk.columns[0] == item.name;
    // Many-to-one: the parent holds the foreign key.
    if (fk.table == parent && (fk.ref_table == item.name || by_column)) {
      Relationship r{fk.ref_table, true, {}, fk.name, true};
      for (size_t i = 0; i < fk.columns.size(); ++i) {
        r.join.emplace_back(fk.ref_columns[i], fk.columns[i]);
      }
      found.push_back(std::move(r));
    }
    // One-to-many: the child holds the foreign key.
    if (fk.ref_table == parent && fk.table == item.name && !by_column) {
      Relationship r{fk.table, false, {}, fk.name, false};
      for (size_t i = 0; i < fk.columns.size(); ++i) {
        r.join.emplace_back(fk.columns[i], fk.ref_columns[i]);
      }
      const Table* child = cache.table(fk.table);
      // When the foreign key is exactly the child's primary key, a parent has at most one child
      // row, so the embed is an object and not a list. The vectors are compared in order, so the
      // same columns listed differently do not count.
      r.to_one = child && !child->primary_key.empty() && child->primary_key == fk.columns;
      found.push_back(std::move(r));
    }
  }
  // A hinted self-reference matches its foreign key both ways; the hint means the children
  // (the parent row is reached by naming the column itself, `mother:mother_id(*)`).
  if (found.size() == 2 && !item.hint.empty() && found[0].constraint == found[1].constraint) {
    std::erase_if(found, [](const Relationship& r) { return r.parent_holds_key; });
  }
  return found;
}

// Holds just the cache reference; its methods are const and put their results in the plan they
// return or are given.
struct Planner {
  const SchemaCache& cache;

  void check_column(const ReadPlan& node, const std::string& column) const {
    if (!node.has_column(column)) throw ApiException{errors::no_column(node.relation, column)};
  }

  // Builds one node of the read tree from a select list, recursing through embed() for related
  // tables. A null columns pointer means the column names are unknown: then a star becomes one
  // field with empty names, and a named column is refused, because has_column answers false.
  ReadPlan read(const std::string& relation, const std::vector<Column>* columns,
                const std::vector<SelectItem>& select, bool may_embed) const {
    ReadPlan node;
    node.relation = relation;
    node.columns = columns;
    for (const auto& item : select) {
      switch (item.kind) {
        case SelectItem::Kind::Star:
          if (columns == nullptr) {
            node.fields.push_back(OutputField{"", "", "", -1});
          } else {
            for (const auto& c : *columns)
              node.fields.push_back(OutputField{c.name, c.name, "", -1});
          }
          break;
        case SelectItem::Kind::Column:
          // The cast is checked after the column, so a request with both wrong reports the column.
          check_column(node, item.name);
          if (!item.cast.empty() && !kCasts.count(item.cast)) {
            throw ApiException{errors::parse("select parameter", item.name + "::" + item.cast,
                                             "unknown type \"" + item.cast + "\"")};
          }
          node.fields.push_back(OutputField{output_key(item), item.name, item.cast, -1});
          break;
        case SelectItem::Kind::Embed:
          node.fields.push_back(
              OutputField{output_key(item), "", "", embed(node, item, may_embed)});
          // An embed with empty parentheses, such as `orders()`, adds no key to the output. Its
          // child plan stays in children, where filters can still refer to it.
          if (!node.children.back().output) node.fields.pop_back();
          break;
      }
    }
    return node;
  }

  // Resolves one embedded item, appends its plan to parent.children and returns its index. An
  // index is used because a later push_back may move the children, which would leave a pointer
  // dangling.
  int embed(ReadPlan& parent, const SelectItem& item, bool may_embed) const {
    std::vector<Relationship> found;
    // Without may_embed the list stays empty, so an embed on a function result that is not a
    // table's row is reported as having no relationship.
    if (may_embed) found = relationships(cache, parent.relation, item);
    if (found.empty()) throw ApiException{errors::no_relationship(parent.relation, item.name)};
    if (found.size() > 1) {
      std::vector<std::string> names;
      for (const auto& r : found) names.push_back(r.constraint);
      throw ApiException{errors::ambiguous_relationship(parent.relation, item.name, names)};
    }
    const Relationship& r = found.front();
    const Table* child_table = cache.table(r.child_table);
    // The child is a table from the cache, so embedding is allowed below it whatever the parent
    // was.
    ReadPlan child = read(child_table->name, &child_table->columns, item.children, true);
    child.key = output_key(item);
    child.inner = item.inner;
    child.to_one = r.to_one;
    child.output = !item.children.empty();
    child.join = r.join;
    parent.children.push_back(std::move(child));
    return static_cast<int>(parent.children.size()) - 1;
  }

  // Walks from the root to the node named by the path, where an empty path means the root. Path
  // keys are output keys, so an aliased embed is addressed by its alias. The pointer holds as long
  // as no child is added to the tree.
  ReadPlan* at_path(ReadPlan& root, const EmbedPath& path) const {
    ReadPlan* node = &root;
    for (const auto& key : path) {
      const int index = node->child_index(key);
      if (index < 0) throw ApiException{errors::not_embedded(key)};
      node = &node->children[index];
    }
    return node;
  }

  // Checks the leaves of a condition tree against one node, descending through and/or groups
  // first.
  void check_logic(const ReadPlan& node, const LogicNode& logic) const {
    if (logic.kind != LogicNode::Kind::Leaf) {
      for (const auto& child : logic.children) check_logic(node, child);
      return;
    }
    const Condition& c = logic.leaf;
    // A real column wins over an embed of the same key, so the embed test below is reached just
    // for names that are not columns.
    if (node.has_column(c.column)) return;
    // `embed=is.null` / `embed=not.is.null` filter parents by whether they have related rows.
    if (node.child_index(c.column) >= 0 && c.op == FilterOp::Is &&
        (c.value == "null" || c.value == "not_null")) {
      return;
    }
    check_column(node, c.column);
  }

  // Attaches filters, orders and paging to the nodes they name. Filters and order terms
  // accumulate, while a later limit or offset replaces an earlier one.
  void apply(ReadPlan& root, const ApiRequest& api, bool root_filters) const {
    for (const auto& f : api.filters) {
      // Mutations pass root_filters as false because their root filters have already picked the
      // rows to change. Applied again to the result, `status=eq.new` on an update that sets status
      // to done would hide the very rows it changed.
      if (f.path.empty() && !root_filters) continue;
      ReadPlan* node = at_path(root, f.path);
      check_logic(*node, f.node);
      node->where.push_back(f.node);
    }
    for (const auto& o : api.orders) {
      ReadPlan* node = at_path(root, o.path);
      for (const auto& term : o.terms) check_column(*node, term.column);
      node->order.insert(node->order.end(), o.terms.begin(), o.terms.end());
    }
    for (const auto& p : api.paging) {
      ReadPlan* node = at_path(root, p.path);
      if (p.limit) node->limit = p.limit;
      if (p.offset) node->offset = *p.offset;
    }
  }

  // Settles the root's limit and offset. It must run after apply(), so that the cap also covers a
  // limit from the query.
  void root_paging(ReadPlan& root, const ApiRequest& api, const RestSettings& settings) const {
    bool query_paging = false;
    for (const auto& p : api.paging) query_paging = query_paging || p.path.empty();
    // Any root limit or offset in the query makes the range count for nothing. Both range ends are
    // inclusive: 10 to 19 gives offset 10 and limit 19 - 10 + 1 = 10.
    if (!query_paging && api.range_from) {
      root.offset = *api.range_from;
      if (api.range_to) root.limit = *api.range_to - *api.range_from + 1;
    }
    // With max_rows 1000, a missing limit and a limit of 5000 both become 1000, while 20 stays.
    // Zero or less turns the cap off.
    if (settings.max_rows > 0 && (!root.limit || *root.limit > settings.max_rows)) {
      root.limit = settings.max_rows;
    }
  }

  // Returns the columns to write, each checked to exist. An explicit column list replaces the
  // payload's keys, and rows may then have differing keys, since the list and not the first row
  // decides what is written.
  std::vector<std::string> payload_columns(const ApiRequest& api, const Table& table) const {
    std::vector<std::string> names;
    if (api.columns) {
      names = *api.columns;
    } else {
      if (!api.payload.keys_match) {
        throw ApiException{errors::invalid_body("All object keys must match")};
      }
      names = api.payload.keys;
    }
    for (const auto& name : names) {
      if (!table.column(name)) throw ApiException{errors::no_payload_column(name, table.name)};
    }
    return names;
  }

  // Plans an insert, update or delete in two parts: the change itself in plan.mutate, and in
  // plan.read the shape of the rows sent back.
  Plan mutation(const ApiRequest& api, const RestSettings& settings) const {
    Plan plan;
    const Table* table = cache.table(api.target);
    if (!table) throw ApiException{errors::no_table(api.target, similar_table(cache, api.target))};
    MutatePlan& m = plan.mutate;
    m.table = table;
    plan.body = api.body;
    if (api.action == ApiRequest::Action::Insert) {
      using Kind = PayloadShape::Kind;
      const bool rows_ok = api.payload.kind == Kind::Object ||
                           (api.payload.kind == Kind::Array && api.payload.rows_are_objects);
      if (!rows_ok) throw ApiException{errors::invalid_body("")};
      // insert_sql expands the payload with jsonb_array_elements, so {"a":1} is stored as
      // [{"a":1}], two characters longer. payload() makes its view when called, so moving the plan
      // does not leave it pointing at old storage.
      if (api.payload.kind == Kind::Object) {
        plan.wrapped.reserve(api.body.size() + 2);
        plan.wrapped.append("[").append(api.body).append("]");
      }
      m.columns = payload_columns(api, *table);
      m.resolution = api.prefer.resolution;
      m.missing_default = api.prefer.missing_default;
      if (m.resolution != Preferences::Resolution::None) {
        // Without an explicit conflict target, the table's primary key decides what counts as a
        // duplicate.
        m.conflict = api.on_conflict.empty() ? table->primary_key : api.on_conflict;
        for (const auto& c : m.conflict) {
          if (!table->column(c)) throw ApiException{errors::no_column(table->name, c)};
        }
      }
    } else if (api.action == ApiRequest::Action::Update) {
      // An update applies one set of values to all target rows, so an array is refused even if it
      // has a single element.
      if (api.payload.kind != PayloadShape::Kind::Object) {
        throw ApiException{errors::invalid_body("")};
      }
      m.columns = payload_columns(api, *table);
    }
    // The scope is built from an empty select and has no children. Filters that choose rows to
    // change can therefore name the table's columns but not embeds, and `embed=is.null` is refused
    // here.
    ReadPlan scope = read(table->name, &table->columns, {}, false);
    for (const auto& f : api.filters) {
      if (!f.path.empty()) continue;
      check_logic(scope, f.node);
      m.where.push_back(f.node);
    }
    // Order and limit choose which rows an update or delete touches; an insert has no such choice.
    if (api.action != ApiRequest::Action::Insert) {
      for (const auto& o : api.orders) {
        if (!o.path.empty()) continue;
        for (const auto& term : o.terms) check_column(scope, term.column);
        m.order.insert(m.order.end(), o.terms.begin(), o.terms.end());
      }
      for (const auto& p : api.paging) {
        if (p.path.empty() && p.limit) m.limit = p.limit;
      }
    }
    plan.representation = api.prefer.returning == Preferences::Return::Representation;
    plan.read = read(table->name, &table->columns, api.select, true);
    // The rows come from the CTE that mutate_statement names _m, and not from the table.
    plan.read.source = "_m";
    apply(plan.read, api, false);
    (void)settings;
    return plan;
  }

  // Chooses the overload that fits the given argument names, then plans how its rows are read. On
  // a read-only request the arguments arrive as parameters, mixed with filters on the result;
  // otherwise they are the keys of a JSON object.
  Plan call(const ApiRequest& api, const RestSettings& settings) const {
    Plan plan;
    const bool is_post = !api.read_only;
    std::vector<std::string> keys;
    if (is_post) {
      if (api.payload.kind != PayloadShape::Kind::Object) {
        throw ApiException{errors::invalid_body("")};
      }
      keys = api.payload.keys;
    } else {
      for (const auto& [key, value] : api.call_params) keys.push_back(key);
    }
    // binary_search below needs the keys sorted, and a repeated key must not count twice as a
    // match.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    const Function* best = nullptr;
    const Function* json_fallback = nullptr;
    size_t best_matched = 0;
    std::vector<const Function*> tied;
    const auto [first, last] = cache.functions.equal_range(api.target);
    for (auto it = first; it != last; ++it) {
      const Function& fn = it->second;
      // A function with one unnamed json parameter takes the whole body. It is set aside and used
      // if no overload with named arguments fits.
      if (is_post && fn.args.size() == 1 && fn.args[0].name.empty() &&
          is_json_type(fn.args[0].type)) {
        json_fallback = &fn;
        continue;
      }
      std::set<std::string> names;
      bool unnamed_required = false;
      for (const auto& a : fn.args) {
        if (a.name.empty() && !a.has_default) unnamed_required = true;
        if (!a.name.empty()) names.insert(a.name);
      }
      // Arguments are passed by name, so an unnamed parameter without a default could not be given
      // a value.
      if (unnamed_required) continue;
      size_t matched = 0;
      bool ok = true;
      for (const auto& k : keys) {
        if (names.count(k)) {
          ++matched;
        } else if (is_post) {
          // A body key that the function lacks rules the overload out. On a read-only request such
          // a key is kept, because it can be a filter on the result.
          ok = false;
        }
      }
      for (const auto& a : fn.args) {
        if (!a.has_default && !std::binary_search(keys.begin(), keys.end(), a.name)) ok = false;
      }
      if (!ok) continue;
      // The overload that uses the most keys wins. With a and b given on a read-only request, f(a)
      // matches 1 and f(a, b) matches 2, so f(a, b) is chosen. If just a is given and b has a
      // default, both match 1 and the call is ambiguous.
      if (!best || matched > best_matched) {
        best = &fn;
        best_matched = matched;
        tied = {&fn};
      } else if (matched == best_matched) {
        tied.push_back(&fn);
      }
    }
    if (tied.size() > 1) {
      std::vector<std::string> signatures;
      for (const Function* fn : tied) {
        std::string sig = "public." + fn->name + "(";
        for (size_t i = 0; i < fn->args.size(); ++i) {
          sig += (i ? ", " : "") + fn->args[i].name + " => " + fn->args[i].type;
        }
        signatures.push_back(sig + ")");
      }
      throw ApiException{errors::ambiguous_function(signatures)};
    }
    CallPlan& c = plan.call;
    if (best) {
      c.function = best;
      nlohmann::json args = nlohmann::json::object();
      for (const auto& a : best->args) {
        if (!std::binary_search(keys.begin(), keys.end(), a.name)) continue;
        c.args.push_back(&a);
        if (!is_post) {
          for (const auto& [key, value] : api.call_params) {
            if (key == a.name) args[key] = value;
          }
        }
      }
      // A body is passed on as it came, while parameters are gathered into a JSON object that
      // leaves out those meant as filters.
      c.args_json = is_post ? std::string(api.body) : args.dump();
    } else if (json_fallback) {
      c.function = json_fallback;
      c.single_json_arg = true;
      c.args_json = std::string(api.body);
    } else {
      std::vector<std::string> names;
      for (const auto& [name, fn] : cache.functions) names.push_back(name);
      throw ApiException{errors::no_function(api.target, keys, similar_name(api.target, names))};
    }

    const Function& fn = *c.function;
    // A single scalar result has no columns to select or filter, so plan.read keeps its defaults.
    if (fn.returns_set || fn.returns == Function::Returns::Composite) {
      const bool composite = fn.returns == Function::Returns::Composite;
      // Rows of a table's type embed that table's relations, as reads of the table do.
      const Table* rows_of = composite ? cache.table(fn.return_type) : nullptr;
      plan.read = rows_of
                      ? read(rows_of->name, &rows_of->columns, api.select, true)
                      : read(fn.name, composite ? &fn.return_columns : nullptr, api.select, false);
      // Works on a copy because the request is const. For f(a) called with a=1 and b=eq.2, a is an
      // argument, and b goes through add_filter to become a condition on the returned rows.
      ApiRequest filters = api;
      if (!is_post) {
        filters.filters.clear();
        for (const auto& [key, value] : api.call_params) {
          bool is_arg = false;
          for (const auto* a : c.args) is_arg = is_arg || a->name == key;
          if (!is_arg) add_filter(filters, key, value);
        }
        filters.filters.insert(filters.filters.end(), api.filters.begin(), api.filters.end());
      }
      apply(plan.read, filters, true);
      root_paging(plan.read, api, settings);
    }
    // A function returning one composite value yields one row, so it is answered as a single
    // object without being asked.
    plan.single = api.single || (!fn.returns_set && fn.returns == Function::Returns::Composite);
    return plan;
  }
};

}  // namespace

bool ReadPlan::has_column(const std::string& name) const {
  if (!columns) return false;
  return std::any_of(columns->begin(), columns->end(),
                     [&](const Column& c) { return c.name == name; });
}

// Returns the first child with this key, or -1 if there is none.
int ReadPlan::child_index(const std::string& wanted) const {
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].key == wanted) return static_cast<int>(i);
  }
  return -1;
}

Plan make_plan(const ApiRequest& api, const SchemaCache& cache, const RestSettings& settings) {
  const Planner planner{cache};
  Plan plan;
  switch (api.action) {
    case ApiRequest::Action::Read: {
      const Table* table = cache.table(api.target);
      if (!table)
        throw ApiException{errors::no_table(api.target, similar_table(cache, api.target))};
      plan.read = planner.read(table->name, &table->columns, api.select, true);
      planner.apply(plan.read, api, true);
      planner.root_paging(plan.read, api, settings);
      break;
    }
    case ApiRequest::Action::Call:
      plan = planner.call(api, settings);
      break;
    default:
      plan = planner.mutation(api, settings);
      break;
  }
  // These fields are set after the switch because call() and mutation() replace the whole plan.
  // single is combined with OR to keep the value call() derived from the function's return type.
  plan.action = api.action;
  plan.head = api.head;
  plan.single = plan.single || api.single;
  plan.count = api.prefer.count;
  return plan;
}

}  // namespace corralix::cloud::rest
