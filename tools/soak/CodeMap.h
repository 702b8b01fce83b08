// Which code an address of this process belongs to: the function symbols of the
// loaded modules the soak cares about (the plug-in's and its own), read once from
// their symbol tables with nm, so that a stack captured on the audio thread can be
// looked up there with no allocation, lock or file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::soak
{

class CodeMap
{
public:
    struct Function
    {
        std::uintptr_t start = 0; // loaded addresses
        std::uintptr_t end = 0;
        std::string name; // demangled
        bool own = false;
    };

    /**
     * Adds the function symbols of the loaded module whose file path ends with
     * `pathEnd` ("" for the program itself); those whose demangled name starts with
     * `ownPrefix` count as own code. Answers a message when the module is not loaded
     * or nm finds no functions in it (a stripped module cannot be attributed), or
     * "" when done. [message thread, before the audio runs]
     */
    std::string addModule(const std::string& pathEnd, const std::string& ownPrefix);

    /** The function holding `address`, or null. [any thread; no allocation] */
    const Function* find(std::uintptr_t address) const noexcept;

    /** Whether `address` lies in an own function of an added module. [any thread; no allocation] */
    bool isOwn(std::uintptr_t address) const noexcept
    {
        const auto* f = find(address);
        return f != nullptr && f->own;
    }

    /** The function named exactly `name`, or null. [message thread] */
    const Function* named(const std::string& name) const;

    /** "module: function+offset" for a report, from the symbols or the dynamic linker. [message thread] */
    std::string describe(std::uintptr_t address) const;

private:
    std::vector<Function> functions; // sorted by start, not overlapping
};

} // namespace vantrel::soak
