#pragma once
#include "core/Streamable.h"
#include "core/Value.h"

#include <cstdint>
#include <string>

namespace Core {

class Node;

// A named, described, typed parameter whose value can be animated over time.
// The owner is the node that a change of a notify-flagged variable rebuilds;
// the link holds no count.
class Variable : public Streamable {
public:
    // Writes the value at the time into out, which must be of the value class
    // of the variable's kind; a null out or one of another kind is not written.
    virtual void evaluate(float time, Value* out) = 0;
    // Forward to the envelope, when there is one.
    virtual void shiftTimes(float offset) = 0;
    virtual void rescaleTimes(float origin, float factor) = 0;

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    const std::string& getDescription() const { return description; }
    void setDescription(const std::string& d) { description = d; }
    Node* getOwner() const { return owner; }
    void setOwner(Node* o) { owner = o; }

    uint8_t getFlag1() const { return flag1; }
    void setFlag1(uint8_t f) { flag1 = f; }
    uint8_t isNotify() const { return notify; }
    void setNotify(uint8_t f) { notify = f; }
    uint8_t getFlag3() const { return flag3; }
    void setFlag3(uint8_t f) { flag3 = f; }

    // With an owner and the notify flag set: the owner's unprepare, then its prepare.
    void notifyOwner();

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    Node* owner = nullptr;
    std::string name;
    std::string description;
    uint8_t flag1 = 0;
    uint8_t notify = 0;
    uint8_t flag3 = 0;
};

} // namespace Core
