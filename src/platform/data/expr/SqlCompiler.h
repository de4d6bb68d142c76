#pragma once

#include "platform/data/expr/ExprTypes.h"
#include "platform/data/expr/NameResolver.h"
#include "platform/data/expr/Node.h"
#include "platform/data/expr/Semantics.h"
#include "platform/data/expr/SqlCondition.h"
#include "platform/runtime/Result.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace tarvo::data::expr {

// Turns a typed tree into an SQL condition that SQLite and PostgreSQL evaluate as the in-memory
// evaluator does. Every constant part (literals, bound values and what is computed from them
// alone) is evaluated first and bound as one parameter; columns appear as their SQL references.
class SqlCompiler final {
  public:
    SqlCompiler(Dialect dialect, const ValueResolver &bound) : m_dialect(dialect), m_bound(bound) {}

    Result<SqlCondition> compile(const Node &root);

  private:
    using Fragment = SqlCondition;

    // The parts' SQL and parameters one after another; SQL text without parameters.
    static Fragment join(std::initializer_list<Fragment> parts);
    static Fragment sql(const QString &text);

    Fragment condition(const Node &node);
    Fragment text(const Node &node);
    Fragment number(const Node &node);
    Fragment comparison(const Node &node);
    Fragment comparedText(const Node &node);
    Fragment instring(const Node &node);
    // INSTRING(prefix & column & suffix, list) tested for a hit, with everything but the column
    // constant, as the column IN the values that hit: an index serves that, instr() it cannot.
    // None when the node has another shape or the list gives too many values.
    std::optional<Fragment> listMembership(const Node &node, bool member);
    // The same test against a name bound to a NumberSet, made its value set as it is; nothing
    // where the needle is not of the set's text form or the set is small.
    std::optional<Fragment> boundSetMembership(const std::vector<const Node *> &parts, const Node &list,
                                               bool member);
    std::optional<Fragment> listMembership(const Node &left, Op op, const Node &right);
    // The same for a needle of several number columns between constant separators (a tag of an ID
    // and further values): the columns together IN the tuples of the list, held as a set.
    std::optional<Fragment> tupleMembership(const std::vector<const Node *> &parts, const Node &list,
                                            bool member);
    // The columns, together, IN (or NOT IN) the set, which the store makes a temporary table of;
    // `members`: how many rows the set holds.
    Fragment inSet(QStringList columns, bool member, ValueSet set, qsizetype members) const;

    semantics::CompareMode resolvedMode(const Node &node, const Node *&constText) const;
    void collectFixed(const Node &node, QStringList &columns) const;

    Fragment textParam(const QString &value);
    Fragment numberParam(double value, bool integerCast = false) const;
    // A value of a list a column is looked up in, typed as PostgreSQL types the number written out.
    Fragment listNumberParam(double value) const;
    std::optional<double> constantNumber(const Node &node) const;
    bool knownClipped(const Node &node) const;
    Fragment fail(const Node &node, const QString &what);

    Dialect m_dialect;
    const ValueResolver &m_bound;
    std::optional<Error> m_error;
};

} // namespace tarvo::data::expr
