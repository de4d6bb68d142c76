/*
 * Joins the parser, the SQL compiler and the evaluator around one tree: parse() builds the tree
 * once, and toSql(), evaluate() and matches() each walk m_root with a fresh SqlCompiler or
 * Evaluator on every call.
 */
#include "platform/data/expr/Expression.h"

#include "platform/data/expr/Evaluator.h"
#include "platform/data/expr/Parser.h"
#include "platform/data/expr/SqlCompiler.h"

namespace tarvo::data::expr {

Result<Expression> Expression::parse(const QString &text, const NameResolver &names, ParseFault *fault)
{
    auto root = Parser::parse(text, names, fault);
    // A failed parse hands back the parser's error unchanged, and `fault` is already filled in by
    // then.
    if (!root)
        return root.error();
    return Expression(text, std::move(root).value());
}

Result<SqlCondition> Expression::toSql(Dialect dialect, const ValueResolver &bound) const
{
    return SqlCompiler(dialect, bound).compile(*m_root);
}

QVariant Expression::evaluate(const ValueResolver &values) const
{
    return semantics::toVariant(Evaluator(values).evaluate(*m_root));
}

bool Expression::matches(const ValueResolver &values) const
{
    return semantics::asBool(Evaluator(values).evaluate(*m_root));
}

} // namespace tarvo::data::expr
