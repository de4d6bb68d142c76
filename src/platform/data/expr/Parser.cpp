/*
 * A recursive-descent parser over the Lexer's tokens, with one method for each precedence level:
 * OR (loosest), AND, comparison, '&', + and -, * and /, unary, and primary. Each binary level
 * loops, so it associates to the left. It builds shared Node trees that carry the result type and
 * whether the subtree is constant. On an error, fail() records only the first message and
 * position, and each level returns nullptr up the chain. parse() then checks that the whole input
 * was used.
 */
#include "platform/data/expr/Parser.h"

#include "platform/data/expr/ExprTypes.h"
#include "platform/data/expr/Format.h"

namespace tarvo::data::expr {

namespace {

// A unary node is constant exactly when its operand is; NOT yields Bool and negation yields
// Number.
NodePtr makeUnary(Op op, NodePtr operand, int pos)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Unary;
    node->op = op;
    node->pos = pos;
    node->type = op == Op::Not ? Type::Bool : Type::Number;
    node->constant = operand->constant;
    node->args = {std::move(operand)};
    return node;
}

// The result type follows the operator: '&' gives Text, arithmetic gives Number, and AND, OR and
// the comparisons give Bool. A binary node is constant only when both sides are.
NodePtr makeBinary(Op op, NodePtr left, NodePtr right, int pos)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Binary;
    node->op = op;
    node->pos = pos;
    switch (op) {
    case Op::Concat:
        node->type = Type::Text;
        break;
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
        node->type = Type::Number;
        break;
    default:
        node->type = Type::Bool;
        break;
    }
    node->constant = left->constant && right->constant;
    node->args = {std::move(left), std::move(right)};
    return node;
}

// "~=" is Clarion's "not equal", as "~<" is "not less" and "~>" is "not greater"; the column
// filter builder writes "~" + value for its "<>" item, so it must not be read as equality.
std::optional<Op> comparisonOp(const QString &text)
{
    if (text == u"=")
        return Op::Eq;
    if (text == u"<>" || text == u"~=")
        return Op::Ne;
    if (text == u"<")
        return Op::Lt;
    if (text == u"<=" || text == u"=<" || text == u"~>")
        return Op::Le;
    if (text == u">")
        return Op::Gt;
    if (text == u">=" || text == u"=>" || text == u"~<")
        return Op::Ge;
    return std::nullopt;
}

// minArgs and maxArgs are checked once the closing parenthesis is read; `type` becomes the type of
// the call node.
struct FunctionDef {
    const char *name;
    Function function;
    int minArgs;
    int maxArgs;
    Type type;
};

const FunctionDef kFunctions[] = {
    {"UPPER", Function::Upper, 1, 1, Type::Text},   {"CLIP", Function::Clip, 1, 1, Type::Text},
    {"SUB", Function::Sub, 3, 3, Type::Text},       {"INSTRING", Function::Instring, 2, 4, Type::Number},
    {"FORMAT", Function::Format, 2, 2, Type::Text},
};

} // namespace

Parser::Parser(std::vector<Token> tokens, const NameResolver &names)
    : m_tokens(std::move(tokens)), m_names(names)
{
}

Result<NodePtr> Parser::parse(const QString &text, const NameResolver &names, ParseFault *fault)
{
    // A lexer error has no token to show, so the fault carries only the position the lexer
    // reported.
    int lexedTo = 0;
    auto tokens = Lexer::tokenize(text, &lexedTo);
    if (!tokens) {
        if (fault)
            *fault = ParseFault{lexedTo, {}};
        return tokens.error();
    }
    Parser parser(std::move(tokens).value(), names);
    NodePtr root = parser.parseOr();
    // Input left over after a complete expression is an error: "A = 1)" reports an unbalanced
    // parenthesis and "A B" reports an unexpected B.
    if (!parser.m_error && parser.peek().kind != Token::Kind::End) {
        const Token &t = parser.peek();
        if (t.kind == Token::Kind::RParen)
            parser.fail(SyntaxError, QStringLiteral("unbalanced parenthesis at %1").arg(t.pos), t);
        else
            parser.fail(SyntaxError, QStringLiteral("unexpected %1 at %2").arg(t.text).arg(t.pos), t);
    }
    if (parser.m_error) {
        if (fault)
            *fault = parser.m_fault;
        return *parser.m_error;
    }
    return root;
}

// Keywords are Name tokens matched without regard to case, so "and", "And" and "AND" are all the
// same.
bool Parser::isKeyword(const char *word) const
{
    return peek().kind == Token::Kind::Name &&
           peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Parser::isOperator(const char *op) const
{
    return peek().kind == Token::Kind::Operator && peek().text == QLatin1String(op);
}

// Only the first failure is kept, so calls made while the recursion unwinds cannot overwrite its
// message or position. It returns nullptr so that callers can write `return fail(...)`.
NodePtr Parser::fail(int code, const QString &message, const Token &at)
{
    if (!m_error) {
        m_error = makeError(code, message);
        m_fault = ParseFault{at.pos, at.text};
    }
    return nullptr;
}

NodePtr Parser::parseOr()
{
    NodePtr left = parseAnd();
    while (left && isKeyword("OR")) {
        // Each binary node takes the position of its operator token, not that of its left operand.
        const int pos = next().pos;
        NodePtr right = parseAnd();
        if (!right)
            return nullptr;
        left = makeBinary(Op::Or, left, right, pos);
    }
    return left;
}

NodePtr Parser::parseAnd()
{
    NodePtr left = parseComparison();
    while (left && isKeyword("AND")) {
        const int pos = next().pos;
        NodePtr right = parseComparison();
        if (!right)
            return nullptr;
        left = makeBinary(Op::And, left, right, pos);
    }
    return left;
}

NodePtr Parser::parseComparison()
{
    NodePtr left = parseConcat();
    // Chained comparisons nest to the left, so "A < B < C" becomes (A < B) < C. An operator that
    // is not a comparison ends the loop and is left to a caller or to the leftover check.
    while (left && peek().kind == Token::Kind::Operator) {
        const auto op = comparisonOp(peek().text);
        if (!op)
            break;
        const int pos = next().pos;
        NodePtr right = parseConcat();
        if (!right)
            return nullptr;
        left = makeBinary(*op, left, right, pos);
    }
    return left;
}

NodePtr Parser::parseConcat()
{
    NodePtr left = parseSum();
    // '&' binds looser than arithmetic, so 'A' & 1 + 2 joins 'A' with 3.
    while (left && isOperator("&")) {
        const int pos = next().pos;
        NodePtr right = parseSum();
        if (!right)
            return nullptr;
        left = makeBinary(Op::Concat, left, right, pos);
    }
    return left;
}

NodePtr Parser::parseSum()
{
    NodePtr left = parseProduct();
    // 8 - 2 - 1 parses as (8 - 2) - 1, which is 5, and 1 + 2 * 3 parses as 1 + (2 * 3).
    while (left && (isOperator("+") || isOperator("-"))) {
        const Op op = peek().text == u"+" ? Op::Add : Op::Sub;
        const int pos = next().pos;
        NodePtr right = parseProduct();
        if (!right)
            return nullptr;
        left = makeBinary(op, left, right, pos);
    }
    return left;
}

NodePtr Parser::parseProduct()
{
    NodePtr left = parseUnary();
    while (left && (isOperator("*") || isOperator("/"))) {
        const Op op = peek().text == u"*" ? Op::Mul : Op::Div;
        const int pos = next().pos;
        NodePtr right = parseUnary();
        if (!right)
            return nullptr;
        left = makeBinary(op, left, right, pos);
    }
    return left;
}

NodePtr Parser::parseUnary()
{
    // Unary operators recurse, so "- -3" and "NOT ~X" nest. They also bind tighter than
    // comparisons, so "NOT A = B" parses as (NOT A) = B.
    if (isKeyword("NOT") || isOperator("~") || isOperator("-")) {
        const Token t = next();
        NodePtr operand = parseUnary();
        if (!operand)
            return nullptr;
        return makeUnary(t.text == u"-" ? Op::Neg : Op::Not, operand, t.pos);
    }
    // A unary plus is consumed and makes no node.
    if (isOperator("+")) {
        next();
        return parseUnary();
    }
    return parsePrimary();
}

NodePtr Parser::parsePrimary()
{
    // The token is consumed before its kind is checked, so each error below reports the token that
    // stood there.
    const Token t = next();
    auto node = std::make_shared<Node>();
    node->pos = t.pos;
    switch (t.kind) {
    case Token::Kind::Number:
        node->kind = Node::Kind::Literal;
        node->type = Type::Number;
        node->constant = true;
        node->literal = t.text.toDouble();
        return node;
    case Token::Kind::String:
        node->kind = Node::Kind::Literal;
        node->type = Type::Text;
        node->constant = true;
        node->literal = t.text;
        return node;
    case Token::Kind::LParen: {
        NodePtr inner = parseOr();
        if (!inner)
            return nullptr;
        if (peek().kind != Token::Kind::RParen)
            return fail(SyntaxError, QStringLiteral("unbalanced parenthesis at %1").arg(t.pos), t);
        next();
        // Parentheses only group: the inner node is returned as it is, with no node of their own.
        return inner;
    }
    case Token::Kind::Name: {
        // A name followed by '(' is always read as a function call, before the keyword check and
        // before name resolution.
        if (peek().kind == Token::Kind::LParen)
            return parseCall(t);
        static const char *const keywords[] = {"AND", "OR", "NOT"};
        // AND, OR or NOT in a place that needs an operand is rejected instead of being looked up
        // as a name.
        for (const char *k : keywords)
            if (t.text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                return fail(SyntaxError, QStringLiteral("unexpected %1 at %2").arg(t.text).arg(t.pos), t);
        const auto info = m_names.resolve(t.text);
        if (!info)
            return fail(UnknownName, QStringLiteral("unknown name %1 at %2").arg(t.text).arg(t.pos), t);
        node->kind = Node::Kind::Name;
        node->name = t.text;
        node->info = *info;
        // Only ValueType::Text makes a text node; every other value type is read as a number.
        node->type = info->type == ValueType::Text ? Type::Text : Type::Number;
        // Only Bound names count as constant, which then lets calls and operators built on them be
        // constant too.
        node->constant = info->kind == NameInfo::Kind::Bound;
        return node;
    }
    case Token::Kind::End:
        return fail(SyntaxError, QStringLiteral("expression expected at %1").arg(t.pos), t);
    case Token::Kind::RParen:
        return fail(SyntaxError, QStringLiteral("unbalanced parenthesis at %1").arg(t.pos), t);
    default:
        return fail(SyntaxError, QStringLiteral("unexpected %1 at %2").arg(t.text).arg(t.pos), t);
    }
}

NodePtr Parser::parseCall(const Token &name)
{
    const FunctionDef *def = nullptr;
    for (const auto &f : kFunctions)
        if (name.text.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            def = &f;
    // The error message shows the function name in upper case, while the fault token keeps it as
    // written.
    if (!def)
        return fail(UnknownFunction,
                    QStringLiteral("unknown function %1 at %2").arg(name.text.toUpper()).arg(name.pos), name);
    // This consumes the '(' that parsePrimary saw, and keeps it so that a missing ')' can be
    // reported at its position.
    const Token open = next();
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Call;
    node->pos = name.pos;
    node->function = def->function;
    node->type = def->type;
    // The call starts as constant and stays so only while every argument is constant.
    node->constant = true;
    // An empty list such as "UPPER()" goes straight to the ')' check, and then fails the argument
    // count.
    if (peek().kind != Token::Kind::RParen) {
        for (;;) {
            NodePtr arg;
            // A display picture is only meaningful as FORMAT's second argument.
            if (def->function == Function::Format && node->args.size() == 1 &&
                peek().kind == Token::Kind::Picture) {
                const Token p = next();
                auto picture = std::make_shared<Node>();
                picture->kind = Node::Kind::Picture;
                picture->pos = p.pos;
                picture->constant = true;
                picture->literal = p.text;
                arg = picture;
            } else {
                arg = parseOr();
            }
            if (!arg)
                return nullptr;
            node->constant = node->constant && arg->constant;
            node->args.push_back(arg);
            if (peek().kind != Token::Kind::Comma)
                break;
            next();
        }
    }
    if (peek().kind != Token::Kind::RParen) {
        // When the text ends inside the call, the fault points at the '(' that was never closed.
        if (peek().kind == Token::Kind::End)
            return fail(SyntaxError, QStringLiteral("unbalanced parenthesis at %1").arg(open.pos), open);
        return fail(SyntaxError, QStringLiteral("unexpected %1 at %2").arg(peek().text).arg(peek().pos),
                    peek());
    }
    next();
    const int count = int(node->args.size());
    // The argument count is checked only after ')', so an arity error points at the function name.
    if (count < def->minArgs || count > def->maxArgs)
        return fail(SyntaxError,
                    QStringLiteral("wrong number of arguments for %1 at %2")
                        .arg(QLatin1String(def->name))
                        .arg(name.pos),
                    name);
    // The fault token has empty text at the argument's position, because the argument there is an
    // expression and not a single token.
    if (def->function == Function::Format && node->args[1]->kind != Node::Kind::Picture)
        return fail(SyntaxError, QStringLiteral("picture expected at %1").arg(node->args[1]->pos),
                    Token{Token::Kind::End, {}, node->args[1]->pos});
    // Format::supports rejects an unsupported picture here, at parse time, so evaluation never
    // receives one.
    if (def->function == Function::Format && !Format::supports(node->args[1]->literal.toString()))
        return fail(SyntaxError,
                    QStringLiteral("unsupported picture %1 at %2")
                        .arg(node->args[1]->literal.toString())
                        .arg(node->args[1]->pos),
                    Token{Token::Kind::Picture, node->args[1]->literal.toString(), node->args[1]->pos});
    return node;
}

} // namespace tarvo::data::expr
