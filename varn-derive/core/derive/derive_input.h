// Reading a parsed derive input: the pieces of a DeriveInput node that the
// generator asks for by name.
#pragma once

#include <optional>
#include <vector>

#include "syntax/ident.h"
#include "syntax/syntax_tree.h"

namespace varn {

enum class DataKind { Struct, Enum, Union };

class DeriveInput {
 public:
  explicit DeriveInput(const Tree& tree) : tree_(tree), root_(tree.root) {}

  const Tree& tree() const { return tree_; }
  DataKind data_kind() const;
  Ident name() const;
  // The `<...>` list, if written.
  std::optional<NodeId> generics() const { return tree_.child_of_kind(root_, NodeKind::Generics); }
  // Lifetime, type and const parameters in the order written.
  std::vector<NodeId> generic_params() const;
  std::vector<NodeId> lifetime_params() const;
  // The where clause, wherever it stands in the item.
  std::optional<NodeId> where_clause() const { return tree_.child_of_kind(root_, NodeKind::WhereClause); }
  // A struct's or union's field list node (FieldsNamed / FieldsUnnamed);
  // nullopt for a unit struct and for enums.
  std::optional<NodeId> fields() const;
  // An enum's variants, in order.
  std::vector<NodeId> variants() const;

 private:
  const Tree& tree_;
  NodeId root_;
};

// The name of a type, const or lifetime parameter, as written (for a
// lifetime, the identifier after the apostrophe).
Ident param_name(const Tree& tree, NodeId param);
// Its token, which holds the name without the raw prefix.
const Token& param_name_token(const Tree& tree, NodeId param);

// The type predicates of a where clause, in order (lifetime predicates
// left out).
std::vector<NodeId> type_predicates(const Tree& tree, NodeId where_clause);

}  // namespace varn
