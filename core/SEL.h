#pragma once
#include "core/Function.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Core {

// A function of time written as a small expression text: numbers, the
// constants time, pi, e and zero, one-argument built-ins, the operators
// + - * / ^ %, the comparison <= and if ... then ... else ... endif. Every
// operator groups to the right; parentheses only enclose call arguments.
// Unknown names and functions count as 0. The text is parsed once, when it is
// read or given to parse.
class SEL : public Function {
public:
    class AST;
    class Expr;
    class AddExpr;
    class BoolExpr;
    class Term;
    class Atom;
    class IfAtom;
    class CallAtom;
    class Identifier;
    class Constant;

    // Deepest nesting of the grammar that a text may reach; deeper texts fail
    // to parse, so evaluation and destruction never recurse further.
    static constexpr int kMaxDepth = 1000;

    SEL();
    ~SEL() override;

    // Parses the text and replaces the tree; an empty text changes nothing.
    // Throws std::runtime_error on a malformed text (the old tree stays).
    void parse(const std::string& text);
    const std::string& getSource() const { return source; }

    // 0 without a tree.
    float evaluate(float time) override;

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string nextToken();
    std::string peek();
    bool isNext(std::string_view text);
    void expect(const std::string& text);

    std::unique_ptr<AST> parseExpression();
    std::unique_ptr<AST> parseTerm();
    std::unique_ptr<AST> parseAtom();

    std::map<std::string, std::unique_ptr<Constant>, std::less<>> constants;
    Constant* timeConstant;
    std::string source;
    std::unique_ptr<AST> root;
    size_t position = 0;
    int depth = 0;
};

} // namespace Core
