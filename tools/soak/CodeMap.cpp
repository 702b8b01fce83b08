/*
 * Maps addresses in this process to the function symbols of chosen loaded modules. addModule finds
 * a module's file and load base through the dynamic linker, reads its sized function symbols with
 * nm, shifts them by that base and merges them into one vector sorted by start, with repeated
 * starts removed. find binary-searches that vector without allocating, and describe falls back to
 * dladdr when no symbol covers an address. find reads the vector that addModule rewrites, so every
 * addModule call comes before any lookup from other threads.
 */
#include "CodeMap.h"

#include <algorithm>
#include <cstdio>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace vantrel::soak
{

namespace
{
struct LoadedModule
{
    std::string path;
    std::uintptr_t base = 0;
    bool found = false;
};

bool endsWith(const std::string& text, const std::string& end)
{
    // Checking the sizes first keeps text.size() - end.size() from wrapping when end is the longer
    // string.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string programPath()
{
    char path[4096];
    // readlink writes no terminator, so the string is built from the returned length; a failed
    // call gives "".
    const auto length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

/** Where the dynamic linker placed the module; the program itself is the first entry, named "". */
LoadedModule findLoaded(const std::string& pathEnd)
{
    struct Search
    {
        const std::string& end;
        LoadedModule result;
    } search{pathEnd, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            auto& s = *static_cast<Search*>(data);
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            // The program's own entry has an empty name, so an empty pathEnd matches only it, and
            // a non-empty pathEnd never matches it.
            const bool program = s.end.empty() && name.empty();
            if (!program && (s.end.empty() || !endsWith(name, s.end)))
                return 0;
            // dlpi_addr is the load bias added to nm's file addresses; returning 1 stops the walk
            // at the first match.
            s.result = {program ? programPath() : name, info->dlpi_addr, true};
            return 1;
        },
        &search);
    return search.result;
}

std::string shellQuoted(const std::string& path)
{
    std::string quoted = "'";
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string baseName(const char* path)
{
    const std::string p = path != nullptr ? path : "?";
    const auto slash = p.rfind('/');
    // "/usr/lib/x.so" gives "x.so", a path without a slash is returned whole, and null gives "?".
    return slash == std::string::npos ? p : p.substr(slash + 1);
}
} // namespace

std::string CodeMap::addModule(const std::string& pathEnd, const std::string& ownPrefix)
{
    const auto module = findLoaded(pathEnd);
    if (!module.found)
        return "no loaded module ends with " + pathEnd;
    const std::string command = "nm -C -S --defined-only " + shellQuoted(module.path) + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (pipe == nullptr)
        return "cannot run nm";
    std::vector<Function> added;
    std::string line;
    char chunk[4096];
    while (std::fgets(chunk, sizeof chunk, pipe.get()) != nullptr)
    {
        line += chunk;
        // fgets splits lines longer than the chunk, so pieces are joined until a newline arrives.
        if (line.empty() || line.back() != '\n')
            continue;
        line.pop_back();
        // "address size type name": functions only, and only those nm gives a size.
        std::istringstream fields(line);
        std::string address, size, type;
        fields >> address >> size >> type;
        std::string name;
        std::getline(fields >> std::ws, name);
        line.clear();
        // A symbol listed without a size shifts the fields left, which leaves name empty, so it is
        // skipped here.
        if (name.empty() || (type != "t" && type != "T" && type != "W" && type != "i"))
            continue;
        Function f;
        // For example, base 0x7f0000000000 and nm address 1a20 give start 0x7f0000001a20.
        f.start = module.base + static_cast<std::uintptr_t>(std::stoull(address, nullptr, 16));
        f.end = f.start + static_cast<std::uintptr_t>(std::stoull(size, nullptr, 16));
        f.own = !ownPrefix.empty() && name.rfind(ownPrefix, 0) == 0;
        f.name = std::move(name);
        // Zero-size symbols are dropped, so every kept range [start, end) holds at least one
        // address.
        if (f.end > f.start)
            added.push_back(std::move(f));
    }
    if (added.empty())
        return "nm lists no functions in " + module.path;
    functions.insert(functions.end(), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
    // The whole vector is sorted again because a second module's functions are appended after the
    // first's.
    std::sort(functions.begin(), functions.end(),
              [](const Function& a, const Function& b) { return a.start < b.start; });
    // Aliases (constructors, identical code folded) share a start: keep one of each.
    functions.erase(std::unique(functions.begin(), functions.end(),
                                [](const Function& a, const Function& b) { return a.start == b.start; }),
                    functions.end());
    // An empty string reports success.
    return {};
}

const CodeMap::Function* CodeMap::find(std::uintptr_t address) const noexcept
{
    // Only the last function starting at or before address can hold it. With starts 0x100 (end
    // 0x180) and 0x200, address 0x190 finds 0x100, and 0x190 ≥ 0x180 gives null.
    auto after = std::upper_bound(functions.begin(), functions.end(), address,
                                  [](std::uintptr_t a, const Function& f) { return a < f.start; });
    if (after == functions.begin())
        return nullptr;
    const auto& f = *std::prev(after);
    return address < f.end ? &f : nullptr;
}

const CodeMap::Function* CodeMap::named(const std::string& name) const
{
    // A linear scan that returns the first exact match; it is not meant for the audio thread.
    for (const auto& f : functions)
        if (f.name == name)
            return &f;
    return nullptr;
}

std::string CodeMap::describe(std::uintptr_t address) const
{
    Dl_info info{};
    const bool loaded = dladdr(reinterpret_cast<void*>(address), &info) != 0;
    const std::string module = loaded ? baseName(info.dli_fname) : "?";
    char offset[32];
    if (const auto* f = find(address))
    {
        std::snprintf(offset, sizeof offset, "+0x%zx", static_cast<size_t>(address - f->start));
        return module + ": " + f->name + offset + (f->own ? "  [own]" : "");
    }
    // dladdr sees only exported dynamic symbols, so this covers code outside the added modules.
    if (loaded && info.dli_sname != nullptr)
    {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
        std::snprintf(offset, sizeof offset, "+0x%zx",
                      static_cast<size_t>(address - reinterpret_cast<std::uintptr_t>(info.dli_saddr)));
        // A failed demangle leaves a non-zero status, and the raw symbol name is used instead.
        return module + ": " + (status == 0 ? demangled.get() : info.dli_sname) + offset;
    }
    // Without any symbol, the offset is measured from the module's load base.
    std::snprintf(offset, sizeof offset, "0x%zx",
                  static_cast<size_t>(address - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
    return module + ": " + offset;
}

} // namespace vantrel::soak
