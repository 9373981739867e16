#include "Subclass.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tk::win32 {

namespace {

struct Procedure {
    SUBCLASSPROC procedure;
    UINT_PTR id;
    DWORD_PTR data;
    bool removed;
};

struct Chain {
    WNDPROC own = nullptr;
    // In the order they were put there: the last one sees a message first. A procedure taken
    // off while messages are on their way only is marked, so that their places stay.
    std::vector<Procedure> procedures;
    int running = 0;
    bool gone = false; // past WM_NCDESTROY: the handle may soon name another window
};

// One message on its way through a window's chain: the procedures before next have seen it.
struct Passage {
    HWND window;
    Chain* chain;
    std::size_t next; // procedures[next - 1] is the next one; 0: the window's own
    Passage* outer;
};

// The windows belong to the program's one thread of windows.
std::unordered_map<HWND, std::unique_ptr<Chain>>& Chains() {
    static std::unordered_map<HWND, std::unique_ptr<Chain>> chains;
    return chains;
}

Passage*& Innermost() {
    static Passage* innermost = nullptr;
    return innermost;
}

LRESULT PassOn(Passage& passage, UINT message, WPARAM wParam, LPARAM lParam) {
    // Back where it was after the call: a procedure may hand on more than one message (a
    // character typed as several).
    struct Back {
        Passage& passage;
        std::size_t next;
        ~Back() { passage.next = next; }
    } back{passage, passage.next};
    Chain& chain = *passage.chain;
    while (passage.next > 0) {
        const Procedure procedure = chain.procedures[--passage.next];
        if (!procedure.removed)
            return procedure.procedure(passage.window, message, wParam, lParam, procedure.id,
                                       procedure.data);
    }
    return CallWindowProcW(chain.own, passage.window, message, wParam, lParam);
}

void DropRemoved(Chain& chain) {
    std::erase_if(chain.procedures, [](const Procedure& procedure) { return procedure.removed; });
}

LRESULT CALLBACK ChainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = Chains().find(window);
    if (found == Chains().end())
        return DefWindowProcW(window, message, wParam, lParam);
    Chain* chain = found->second.get();
    Passage passage{window, chain, chain->procedures.size(), Innermost()};
    Innermost() = &passage;
    ++chain->running;
    struct Done {
        Passage& passage;
        UINT message;
        ~Done() {
            Chain* chain = passage.chain;
            Innermost() = passage.outer;
            if (message == WM_NCDESTROY)
                chain->gone = true;
            if (--chain->running > 0)
                return;
            if (chain->gone) { // the window's last message: its chain goes with it
                Chains().erase(passage.window);
                return;
            }
            DropRemoved(*chain);
        }
    } done{passage, message};
    return PassOn(passage, message, wParam, lParam);
}

} // namespace

bool AddProcedure(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
    try {
        auto& chains = Chains();
        auto found = chains.find(window);
        if (found == chains.end()) {
            auto made = std::make_unique<Chain>();
            made->procedures.push_back(Procedure{procedure, id, data, false});
            Chain& chain = *chains.emplace(window, std::move(made)).first->second;
            chain.own = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChainProcedure)));
            if (chain.own == nullptr) {
                chains.erase(window);
                return false;
            }
            return true;
        }
        Chain& chain = *found->second;
        for (Procedure& there : chain.procedures)
            if (!there.removed && there.procedure == procedure && there.id == id) {
                there.data = data;
                return true;
            }
        chain.procedures.push_back(Procedure{procedure, id, data, false});
        return true;
    } catch (...) {
        return false;
    }
}

void RemoveProcedure(HWND window, SUBCLASSPROC procedure, UINT_PTR id) {
    const auto found = Chains().find(window);
    if (found == Chains().end())
        return;
    Chain& chain = *found->second;
    for (Procedure& there : chain.procedures)
        if (!there.removed && there.procedure == procedure && there.id == id)
            there.removed = true;
    if (chain.running == 0)
        DropRemoved(chain);
}

LRESULT CallNextProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (Passage* passage = Innermost(); passage != nullptr; passage = passage->outer)
        if (passage->window == window)
            return PassOn(*passage, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam); // not from within its chain
}

std::size_t WindowsWithProcedures() {
    return Chains().size();
}

} // namespace tk::win32
