#include "app/ImGuiLayer.hpp"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cfloat>
#include <string>

namespace app {

namespace {

// Light panels, and a plain desktop push button: opaque, square, a one-pixel grey border, black
// text.
void ApplyButtonStyle(ImGuiStyle& style)
{
    ImGui::StyleColorsLight(&style);
    style.WindowPadding = ImVec2(0.0f, 0.0f);
    style.WindowBorderSize = 0.0f;
    style.WindowMinSize = ImVec2(1.0f, 1.0f);
    style.FrameRounding = 0.0f;
    style.FrameBorderSize = 0.0f; // drawn by DrawButtonBorder instead
    // Crisp edges: the button covers exactly its rectangle, no blended fringe around it.
    style.AntiAliasedLines = false;
    style.AntiAliasedLinesUseTex = false;
    style.AntiAliasedFill = false;
    style.Colors[ImGuiCol_Button] = ImVec4(0xE1 / 255.0f, 0xE1 / 255.0f, 0xE1 / 255.0f, 1.0f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0xE5 / 255.0f, 0xF1 / 255.0f, 0xFB / 255.0f, 1.0f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0xCC / 255.0f, 0xE4 / 255.0f, 0xF7 / 255.0f, 1.0f);
    style.Colors[ImGuiCol_Border] = ImVec4(0xAD / 255.0f, 0xAD / 255.0f, 0xAD / 255.0f, 1.0f);
    style.Colors[ImGuiCol_BorderShadow] = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
    style.Colors[ImGuiCol_Text] = ImVec4(0.0f, 0.0f, 0.0f, 1.0f);
}

// Four filled one-pixel strips inside the button's rectangle. ImGui's own stroked border comes out
// one pixel too far to the left under SDL's software renderer, outside the button's size.
void DrawButtonBorder(const ImVec2& min, const ImVec2& max)
{
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImU32 color = ImGui::GetColorU32(ImGuiCol_Border);
    drawList->AddRectFilled(min, ImVec2(max.x, min.y + 1.0f), color);
    drawList->AddRectFilled(ImVec2(min.x, max.y - 1.0f), max, color);
    drawList->AddRectFilled(min, ImVec2(min.x + 1.0f, max.y), color);
    drawList->AddRectFilled(ImVec2(max.x - 1.0f, min.y), max, color);
}

// The backend takes the pointer from SDL's global mouse state, which SDL's X11 driver refreshes
// only on some events: under Xvfb a pointer moved without a click stayed where it had been. The
// pointer position within the window follows every motion event.
void UseWindowPointer(SDL_Window* window)
{
    ImGuiIO& io = ImGui::GetIO();
    if (SDL_GetMouseFocus() != window) {
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        return;
    }
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
}

// ImGui's text field over a std::string, which it grows as the user types.
int ResizeText(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

bool InputText(const char* id, const char* hint, std::string& text, float width)
{
    ImGui::SetNextItemWidth(width);
    constexpr ImGuiInputTextFlags Flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackResize;
    return ImGui::InputTextWithHint(id, hint, text.data(), text.capacity() + 1, Flags, ResizeText, &text);
}

TControlRect LastItemRect()
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(max.x), static_cast<int>(max.y)};
}

void PlaceAt(int left, int top)
{
    ImGui::SetCursorPos(ImVec2(static_cast<float>(left), static_cast<float>(top)));
}

constexpr ImGuiWindowFlags ClientAreaFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                             ImGuiWindowFlags_NoBringToFrontOnFocus |
                                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

} // namespace

TImGuiLayer::TImGuiLayer(SDL_Window* window) : FWindow(window), FContext(ImGui::CreateContext())
{
    ImGuiIO& io = ImGui::GetIO();
    // The viewer stores nothing: no layout file, no log.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ApplyButtonStyle(ImGui::GetStyle());
    ImGui_ImplSDL2_InitForSDLRenderer(window);
}

TImGuiLayer::~TImGuiLayer()
{
    ImGui::SetCurrentContext(FContext);
    ReleaseRenderer();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(FContext);
}

// ImGui reads the keys as down or up when a frame begins: a key pressed and released between two
// frames (a slow frame, input sent by a program) would never be seen down. Its release waits for
// the frame that sees the press.
void TImGuiLayer::HandleEvent(const SDL_Event& event)
{
    ImGui::SetCurrentContext(FContext);
    if (event.type == SDL_KEYDOWN)
        FPressed.push_back(event.key.keysym.scancode);
    if (event.type == SDL_KEYUP &&
        std::find(FPressed.begin(), FPressed.end(), event.key.keysym.scancode) != FPressed.end()) {
        FHeldReleases.push_back(event);
        return;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void TImGuiLayer::UseRenderer(SDL_Renderer* renderer)
{
    if (renderer == FRenderer)
        return;
    ReleaseRenderer();
    ImGui_ImplSDLRenderer_Init(renderer);
    FRenderer = renderer;
}

void TImGuiLayer::ReleaseRenderer()
{
    if (!FRenderer)
        return;
    ImGui::SetCurrentContext(FContext);
    ImGui_ImplSDLRenderer_Shutdown();
    FRenderer = nullptr;
}

std::vector<const TNotifyEvent*> TImGuiLayer::DrawControls(SDL_Renderer* renderer, const TFormControls& controls)
{
    ImGui::SetCurrentContext(FContext);
    UseRenderer(renderer);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    UseWindowPointer(FWindow);
    ImGui::NewFrame();

    // One borderless, transparent ImGui window over the whole client area, so that a control's
    // place in the window is its place in the client area.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(FWindow, &width, &height);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    std::vector<const TNotifyEvent*> used;
    FTaken.clear();
    if (ImGui::Begin("##client", nullptr, ClientAreaFlags)) {
        for (TButton* button : controls.Buttons) {
            PlaceAt(button->Left, button->Top);
            ImGui::PushID(button);
            if (ImGui::Button(button->Text.c_str(),
                              ImVec2(static_cast<float>(button->Width), static_cast<float>(button->Height))))
                used.push_back(&button->OnClick);
            DrawButtonBorder(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            FTaken.push_back(LastItemRect());
            ImGui::PopID();
        }
        for (TEdit* edit : controls.Edits) {
            PlaceAt(edit->Left, edit->Top);
            ImGui::PushID(edit);
            // The field's height follows from the font and the frame padding.
            const float padding = std::max(0.0f, (static_cast<float>(edit->Height) - ImGui::GetFontSize()) / 2.0f);
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, padding));
            if (InputText("##edit", edit->Hint.c_str(), edit->Text, static_cast<float>(edit->Width)))
                used.push_back(&edit->OnEnter);
            ImGui::PopStyleVar();
            DrawButtonBorder(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            FTaken.push_back(LastItemRect());
            ImGui::PopID();
        }
        for (TCheckBox* box : controls.CheckBoxes) {
            PlaceAt(box->Left, box->Top);
            ImGui::PushID(box);
            if (ImGui::Checkbox(box->Text.c_str(), &box->Checked))
                used.push_back(&box->OnChange);
            FTaken.push_back(LastItemRect());
            ImGui::PopID();
        }
    }
    ImGui::End();
    if (controls.Panels)
        controls.Panels(FTaken);

    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    FPressed.clear();
    for (const SDL_Event& release : FHeldReleases)
        ImGui_ImplSDL2_ProcessEvent(&release);
    FHeldReleases.clear();
    return used;
}

bool TImGuiLayer::OverControl(int x, int y) const
{
    return std::any_of(FTaken.begin(), FTaken.end(), [&](const TControlRect& r) { return r.Contains(x, y); });
}

bool TImGuiLayer::WantsKeyboard() const
{
    ImGui::SetCurrentContext(FContext);
    return ImGui::GetIO().WantTextInput;
}

} // namespace app
