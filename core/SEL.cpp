/*
 * Parses and evaluates a small expression language over floats. parse sets the source and builds a
 * tree of AST nodes by recursive descent, tokenizing on demand with nextToken and peek, and stores
 * the tree in root. Named constants live in the SEL object and identifiers point at them, so the
 * tree must be destroyed before that map. evaluate writes the time into the shared time constant
 * and then walks the tree. Only the source text is streamed, after the Function base, and reading
 * it reparses.
 */
#include "core/SEL.h"

#include "audio/Music.h"
#include "core/Convert.h"
#include "core/Stream.h"
#include "math/Functions.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace Core {

using BuiltIn = float (*)(float);

class SEL::AST {
public:
    virtual ~AST() = default;
    virtual float evaluate() = 0;
};

// Holds two owned operands and an operator character shared by the binary node kinds.
class SEL::Expr : public SEL::AST {
protected:
    Expr(std::unique_ptr<AST> l, std::unique_ptr<AST> r, char o) : left(std::move(l)), right(std::move(r)), op(o) {}

    std::unique_ptr<AST> left;
    std::unique_ptr<AST> right;
    char op;
};

class SEL::AddExpr : public SEL::Expr {
public:
    AddExpr(std::unique_ptr<AST> l, char o, std::unique_ptr<AST> r) : Expr(std::move(l), std::move(r), o) {}
    float evaluate() override
    {
        const float a = left->evaluate();
        const float b = right->evaluate();
        // Expressions are right-recursive, so 5-3-1 parses as 5-(3-1) and gives 3.
        return op == '+' ? a + b : a - b;
    }
};

// A comparison a <= b (1 or 0), or a plain expression when right is null.
class SEL::BoolExpr : public SEL::Expr {
public:
    BoolExpr(std::unique_ptr<AST> l, std::unique_ptr<AST> r) : Expr(std::move(l), std::move(r), '<') {}
    float evaluate() override
    {
        const float a = left->evaluate();
        if (!right)
            return a;
        // A comparison gives 1 or 0, and IfAtom treats any nonzero value as true.
        return a <= right->evaluate() ? 1.0f : 0.0f;
    }
};

// An atom, or atom op term for op one of * / ^ %.
class SEL::Term : public SEL::AST {
public:
    explicit Term(std::unique_ptr<AST> l) : left(std::move(l)) {}
    void setRight(char o, std::unique_ptr<AST> r)
    {
        op = o;
        right = std::move(r);
    }
    float evaluate() override
    {
        const float a = left->evaluate();
        // Terms are right-recursive too: 8/4/2 is 8/(4/2) = 4 and 2^3^2 is 2^9 = 512.
        switch (op) {
        case '*':
            return a * right->evaluate();
        case '/':
            return a / right->evaluate();
        case '^':
            return std::pow(a, right->evaluate());
        case '%':
            return std::fmod(a, right->evaluate());
        default:
            return a;
        }
    }

private:
    std::unique_ptr<AST> left;
    std::unique_ptr<AST> right;
    char op = 0;
};

class SEL::Atom : public SEL::AST {};

class SEL::IfAtom : public SEL::Atom {
public:
    IfAtom(std::unique_ptr<AST> c, std::unique_ptr<AST> t, std::unique_ptr<AST> e)
        : condition(std::move(c)), thenBranch(std::move(t)), elseBranch(std::move(e))
    {
    }
    // Only the chosen branch is evaluated.
    float evaluate() override { return condition->evaluate() != 0.0f ? thenBranch->evaluate() : elseBranch->evaluate(); }

private:
    std::unique_ptr<AST> condition;
    std::unique_ptr<AST> thenBranch;
    std::unique_ptr<AST> elseBranch;
};

class SEL::CallAtom : public SEL::Atom {
public:
    CallAtom(BuiltIn f, std::unique_ptr<AST> a) : function(f), argument(std::move(a)) {}
    float evaluate() override { return function(argument->evaluate()); }

private:
    BuiltIn function;
    std::unique_ptr<AST> argument;
};

class SEL::Constant : public SEL::Atom {
public:
    explicit Constant(float v) : value(v) {}
    float evaluate() override { return value; }
    // Public so that Identifier can read it and evaluate can write the time through it.
    float value;
};

// Names a constant owned by the SEL object.
class SEL::Identifier : public SEL::Atom {
public:
    explicit Identifier(const Constant* c) : constant(c) {}
    // The constant's current value is read at each evaluation, so a new time shows through without
    // rebuilding the tree.
    float evaluate() override { return constant->value; }

private:
    const Constant* constant;
};

namespace {

float fft(float x)
{
    // Adding 0.5 and flooring rounds to the nearest index, so 3.6 reads entry 4; indices outside 0
    // to 511 give 0.
    const int32_t index = saturatingInt(std::floor(x + 0.5f));
    return index >= 0 && index <= 511 ? Music::spectrum[index] : 0.0f;
}

struct Named {
    std::string_view name;
    BuiltIn function;
};

// The entry "default" is last, so builtIn can return back() for any unmatched name.
const std::array<Named, 16> builtIns{{
    {"sin", [](float x) { return std::sin(x); }},
    {"cos", [](float x) { return std::cos(x); }},
    {"tan", [](float x) { return std::tan(x); }},
    {"asin", [](float x) { return Math::asin(x); }},
    {"acos", [](float x) { return std::acos(x); }},
    {"atan", [](float x) { return std::atan(x); }},
    {"log", [](float x) { return Math::log(x); }},
    {"exp", [](float x) { return std::exp(x); }},
    {"sqrt", [](float x) { return std::sqrt(x); }},
    {"floor", [](float x) { return std::floor(x); }},
    {"ceil", [](float x) { return std::ceil(x); }},
    {"abs", [](float x) { return std::fabs(x); }},
    {"fft", fft},
    {"deg", [](float x) { return x * 57.2957763671875f; }},
    {"rad", [](float x) { return x * 0.01745329238474369f; }},
    {"default", [](float) { return 0.0f; }},
}};

// The built-in of that name, or "default".
BuiltIn builtIn(std::string_view name)
{
    for (const Named& n : builtIns)
        if (n.name == name)
            return n.function;
    // An unknown function name evaluates to 0 instead of failing the parse.
    return builtIns.back().function;
}

// These checks cover ASCII only and do not depend on the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Every parser error is a std::runtime_error whose message starts with "SEL Parser ".
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error("SEL Parser " + message); }

// Counts the parser's nesting for the span of one rule.
class Nesting {
public:
    explicit Nesting(int& d) : depth(d)
    {
        // The count is undone before throwing because a destructor never runs for an object whose
        // constructor threw.
        if (++depth > SEL::kMaxDepth) {
            --depth;
            fail("expression nested too deep");
        }
    }
    ~Nesting() { --depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& depth;
};

} // namespace

SEL::SEL()
{
    // The names time, pi, e and zero are predefined; names not in this map read the zero constant.
    constants.emplace("time", std::make_unique<Constant>(0.0f));
    constants.emplace("pi", std::make_unique<Constant>(3.1415927f));
    constants.emplace("e", std::make_unique<Constant>(2.7182817f));
    constants.emplace("zero", std::make_unique<Constant>(0.0f));
    // evaluate writes the time through this pointer, and the unique_ptr in the map keeps the
    // address stable.
    timeConstant = constants.at("time").get();
}

// The tree goes before the constants its identifiers name.
SEL::~SEL() { root.reset(); }

std::string SEL::nextToken()
{
    const size_t n = source.size();
    while (position < n && isSpace(source[position]))
        ++position;
    // An empty token marks the end of input, and callers compare it like any other token.
    if (position >= n)
        return {};
    const size_t start = position;
    const char c = source[position];
    if (isDigit(c) || c == '.') {
        // A number allows at most one dot and one e, with an optional minus after the e: 1.5e-3 is
        // one token, while 1e+3 splits into 1e, + and 3.
        bool dot = c == '.', exponent = false;
        ++position;
        while (position < n) {
            const char d = source[position];
            if (isDigit(d)) {
                ++position;
            } else if (d == '.' && !dot) {
                dot = true;
                ++position;
            } else if (d == 'e' && !exponent) {
                exponent = true;
                ++position;
                if (position < n && source[position] == '-')
                    ++position;
            } else {
                break;
            }
        }
    } else if (isLetter(c)) {
        // Names start with a letter and continue with letters or digits, so then, else and endif
        // are lexed as names.
        while (position < n && (isLetter(source[position]) || isDigit(source[position])))
            ++position;
    } else if (c == '<') {
        // Only <= exists; a lone < fails, quoting the next character, which is empty at the end of
        // input.
        if (position + 1 >= n || source[position + 1] != '=')
            fail("expected '=' got " + source.substr(position + 1, 1));
        position += 2;
    } else if (std::string_view("%()*+-/^").find(c) != std::string_view::npos) {
        ++position;
    } else {
        fail("got unknown token " + std::string(1, c));
    }
    return source.substr(start, position - start);
}

std::string SEL::peek()
{
    // Position is restored, so lookahead consumes nothing; the token is scanned again when it is
    // taken.
    const size_t saved = position;
    std::string token = nextToken();
    position = saved;
    return token;
}

bool SEL::isNext(std::string_view text) { return peek() == text; }

void SEL::expect(const std::string& text)
{
    const std::string token = nextToken();
    // An empty expected text accepts any token.
    if (!text.empty() && token != text)
        fail("expected '" + text + "' but got '" + token + "'");
}

// expression := term ("+" | "-") expression | term ["<=" expression]
std::unique_ptr<SEL::AST> SEL::parseExpression()
{
    Nesting nesting(depth);
    std::unique_ptr<AST> term = parseTerm();
    // The term is parsed before looking at the operator, so 1+2<=3 parses as 1+(2<=3) and gives 2.
    const std::string next = peek();
    if (next == "+" || next == "-") {
        nextToken();
        return std::make_unique<AddExpr>(std::move(term), next[0], parseExpression());
    }
    if (next == "<=") {
        nextToken();
        return std::make_unique<BoolExpr>(std::move(term), parseExpression());
    }
    // A lone term is wrapped in a BoolExpr without a right side, which returns the term's value.
    return std::make_unique<BoolExpr>(std::move(term), nullptr);
}

// term := atom [("*" | "/" | "^" | "%") term]
std::unique_ptr<SEL::AST> SEL::parseTerm()
{
    Nesting nesting(depth);
    auto term = std::make_unique<Term>(parseAtom());
    const std::string next = peek();
    if (next == "*" || next == "/" || next == "^" || next == "%") {
        nextToken();
        term->setRight(next[0], parseTerm());
    }
    return term;
}

// atom := "if" expression "then" expression "else" expression "endif"
//       | number | name "(" expression ")" | name
std::unique_ptr<SEL::AST> SEL::parseAtom()
{
    // Atoms take no Nesting of their own; if branches and call arguments recurse through
    // parseExpression, which counts.
    const std::string token = nextToken();
    if (token == "if") {
        std::unique_ptr<AST> condition = parseExpression();
        expect("then");
        std::unique_ptr<AST> thenBranch = parseExpression();
        expect("else");
        std::unique_ptr<AST> elseBranch = parseExpression();
        expect("endif");
        return std::make_unique<IfAtom>(std::move(condition), std::move(thenBranch), std::move(elseBranch));
    }
    if (!token.empty() && (isDigit(token[0]) || token[0] == '.'))
        return std::make_unique<Constant>(std::strtof(token.c_str(), nullptr));
    // A name directly followed by ( is a call, looked up by builtIn.
    if (isNext("(")) {
        nextToken();
        const BuiltIn function = builtIn(token);
        std::unique_ptr<AST> argument = parseExpression();
        expect(")");
        return std::make_unique<CallAtom>(function, std::move(argument));
    }
    const auto it = constants.find(token);
    // Unknown names, and the empty token at the end of input, read zero, so 2* evaluates as 2*0.
    return std::make_unique<Identifier>(it != constants.end() ? it->second.get() : constants.at("zero").get());
}

void SEL::parse(const std::string& text)
{
    // Empty text is ignored, and the current source and tree stay as they are.
    if (text.empty())
        return;
    // The source always matches the tree: a text that fails leaves both.
    std::string previous = std::exchange(source, text);
    position = 0;
    depth = 0;
    try {
        // Parsing stops after one expression, so trailing text such as the 2 in 1 2 is left
        // unread.
        root = parseExpression();
    } catch (...) {
        // root is assigned only on success, so on a throw the old tree stays with the restored
        // source.
        source = std::move(previous);
        throw;
    }
}

float SEL::evaluate(float time)
{
    if (!root)
        return 0.0f;
    // Every evaluation overwrites the shared time value that all time identifiers read.
    timeConstant->value = time;
    return root->evaluate();
}

void SEL::read(std::istream& in)
{
    Function::read(in);
    // A stored expression that fails to parse makes the read throw.
    parse(readString(in));
}

void SEL::write(std::ostream& out)
{
    Function::write(out);
    writeString(out, source);
}

} // namespace Core
