/*
 * Reports errors through SDL's message box.
 */
#include "app/MessageService.hpp"

#include <SDL.h>

#include <iostream>

namespace app {

namespace {

constexpr const char* ErrorBoxTitle = "Error";

class TSdlMessageService final : public TMessageService {
public:
    void ShowError(const std::string& text) override
    {
        // With no parent window the box can appear before the main window exists; a non-zero
        // result means SDL showed none.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ErrorBoxTitle, text.c_str(), nullptr) != 0)
            std::cerr << text << '\n';
    }
};

} // namespace

std::unique_ptr<TMessageService> CreateSdlMessageService()
{
    return std::make_unique<TSdlMessageService>();
}

} // namespace app
