#pragma once
#include "core/Ref.h"
#include "core/Streamable.h"
#include "core/Value.h"
#include "core/Variable.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace Core {

class Node;

// The named parameters of one object, by exact name. The owner is the node
// that notify-flagged variables rebuild; the link holds no count.
class VariableMap : public virtual Streamable {
public:
    using Variables = std::map<std::string, Ref<Variable>, std::less<>>;

    ~VariableMap() override;

    // Variables already in the map keep the owner they were given.
    void setOwner(Node* o) { owner = o; }
    Node* getOwner() const { return owner; }

    // Stores the variable under its own name, replacing one of that name, and
    // gives it the map's owner. A null variable is ignored.
    void add(Ref<Variable> variable);
    // Names and describes the variable, then adds it.
    void addVariable(const std::string& name, Ref<Variable> variable, const std::string& description);
    // Declares a new variable of kind V with its default, key and
    // description, and returns it so that the caller can set its flags.
    template <class V, class T>
    Ref<V> addParameter(const std::string& key, const std::string& description, T&& value)
    {
        Ref<V> variable(new V);
        variable->setValue(std::forward<T>(value));
        addVariable(key, variable, description);
        return variable;
    }
    // The variable of exactly that name, or null.
    Ref<Variable> find(std::string_view name) const;
    // Evaluates the named variable at the time into out; an unknown name
    // leaves out as it is.
    void getValue(std::string_view name, float time, Value* out) const;

    const Variables& getVariables() const { return variables; }

    // Merges: a streamed variable replaces the one of the same name, others stay.
    void read(std::istream& in) override;
    // The variables in ascending name order.
    void write(std::ostream& out) override;

private:
    Node* owner = nullptr;
    Variables variables;
};

} // namespace Core
