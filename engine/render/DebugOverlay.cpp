#include "engine/render/DebugOverlay.h"

#ifndef BURROW_NO_DEBUG_OVERLAY
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace eng {

DebugOverlay::~DebugOverlay() { Shutdown(); }

bool DebugOverlay::Init(SDL_Window* window, void* glContext, bool gles) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) return false;
  // The shader version line must suit the context: GLES 3 and desktop GL 3.3 take different ones.
  if (!ImGui_ImplOpenGL3_Init(gles ? "#version 300 es" : "#version 330 core")) {
    ImGui_ImplSDL2_Shutdown();
    return false;
  }
  // Set only after both backends have started; the other methods use it as their guard.
  mReady = true;
  return true;
}

void DebugOverlay::Shutdown() {
  // Makes a second call harmless, as when the destructor follows an explicit Shutdown.
  if (!mReady) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  mReady = false;
}

void DebugOverlay::ReloadGraphics() {
  if (!mReady) return;
  // Rebuilds only the GL objects, such as the font texture and shaders; the ImGui context and its
  // window state live on.
  ImGui_ImplOpenGL3_DestroyDeviceObjects();
  ImGui_ImplOpenGL3_CreateDeviceObjects();
}

// Returns true when ImGui wants the event for itself. ImGui sees each event first, whatever the
// answer, but its capture flags are worked out in NewFrame, so they reflect the latest frame
// begun.
bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
  if (!mReady || !mOpen) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);
  ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void DebugOverlay::Hierarchy(World& world) {
  // A std::function because the lambda calls itself for the children, which a plain `auto` lambda
  // can't do by its own name.
  std::function<void(GameObject&)> node = [&](GameObject& o) {
    ImGuiTreeNodeFlags flags = o.transform().children().empty() ? ImGuiTreeNodeFlags_Leaf : 0;
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    // The object's address is the node's ID, so siblings with the same name open and close
    // separately. The name goes through "%s" so that a percent sign in it isn't read as a format.
    bool open = ImGui::TreeNodeEx(&o, flags, "%s", o.name.c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // A closed node pushed nothing onto the tree stack, so it must return before TreePop.
    if (!open) return;
    for (auto& c : o.components()) {
      if (!c->IsAlive()) continue;
      bool picked = mPicked.Get() == c.get();
      // ImGui hides what follows "##" but counts it in the ID, so two components of one type on an
      // object can be picked apart.
      if (ImGui::Selectable((c->TypeName() + "##" + std::to_string(std::uintptr_t(c.get()))).c_str(), picked))
        mPicked.Reset(c.get());
    }
    for (Transform* child : o.transform().children()) node(child->gameObject());
    ImGui::TreePop();
  };
  // The walk visits nested objects too; starting only from those without a parent keeps each child
  // from being listed again at the top level.
  world.ForEachObject([&](GameObject& o) {
    if (!o.transform().parent()) node(o);
  });
}

void DebugOverlay::Fields() {
  Component* c = mPicked.Get();
  if (!c) {
    ImGui::TextUnformatted("pick a component in the hierarchy");
    return;
  }
  ImGui::Text("%s on %s", c->TypeName().c_str(), c->gameObject().Path().c_str());
  // Goes from the component's own type up through its bases, so inherited fields come after its
  // own. Each level converts the pointer anew, as its accessors expect their own type.
  for (const TypeInfo* t = Registry::Instance().Of(*c); t; t = t->base) {
    void* self = t->fromComponent ? t->fromComponent(c) : nullptr;
    for (const FieldInfo& f : t->fields) {
      // A field's own getter comes first, then its type reading through the field's address; with
      // neither, an Absent value is shown.
      Value v = f.get ? f.get(self) : (f.type && f.access ? f.type->Get(f.access(self)) : Value(Absent{}));
      ImGui::Text("%s = %s", f.name.c_str(), ToDisplay(v).c_str());
    }
  }
}

// The CPU's time in each step of the last frame and the GPU's in each pass.
// The CPU figures time the calls only: the GPU's work shows in its own
// figures and, where the driver waits for it, in the swap.
void DebugOverlay::Timings(const FramePhases& phases, const FrameTimings& timings) {
  ImGui::Text("frame %.2f ms  draws %d scene, %d ui", timings.frameMs, timings.sceneDraws, timings.uiDraws);
  auto cell = [](const char* name, double ms) {
    // A negative time stands for no measurement and prints as a dash, while a true zero prints as
    // 0.000.
    if (ms < 0)
      ImGui::Text("%-11s    -", name);
    else
      ImGui::Text("%-11s %7.3f", name, ms);
  };
  if (ImGui::BeginTable("phases", 2)) {
    // The table has a single row: each column is one cell in which all its lines stack, so the CPU
    // and GPU lists may differ in length.
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("cpu ms");
    for (std::size_t i = 0; i < FramePhases::kCpuCount; ++i) cell(FramePhases::Name(FramePhase(i)), phases.cpuMs[i]);
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("gpu ms");
    for (std::size_t i = 0; i < FramePhases::kGpuCount; ++i) cell(FramePhases::Name(GpuPass(i)), phases.gpuMs[i]);
    ImGui::EndTable();
  }
}

void DebugOverlay::Draw(World& world, const FrameTimings& timings) {
  if (!mReady || !mOpen) return;
  // Both backends must begin their frame before ImGui::NewFrame, which uses the display size and
  // input they provide.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // With no ini file to restore from, this size applies once per run; after that the user's
  // resizing holds.
  ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
  ImGui::Begin("Burrow debug (F1)");
  Timings(world.lastPhases(), timings);
  if (ImGui::CollapsingHeader("Hierarchy", ImGuiTreeNodeFlags_DefaultOpen)) Hierarchy(world);
  if (ImGui::CollapsingHeader("Fields", ImGuiTreeNodeFlags_DefaultOpen)) Fields();
  if (ImGui::CollapsingHeader("Preference store") && mSources.prefs)
    for (auto& [k, v] : mSources.prefs()) ImGui::Text("%s = %d", k.c_str(), v);
  auto tail = [](const std::vector<std::string>& lines) {
    // Shows the last 20 lines: with 50 it starts at index 30. The size test keeps the unsigned
    // subtraction from wrapping on shorter lists.
    std::size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
    for (std::size_t i = from; i < lines.size(); ++i) ImGui::TextUnformatted(lines[i].c_str());
  };
  if (ImGui::CollapsingHeader("Analytics events") && mSources.analytics) tail(mSources.analytics());
  if (ImGui::CollapsingHeader("Ad SDK") && mSources.ads) tail(mSources.ads());
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace eng

#else  // the page's overlay: there is none, and F1 does nothing

namespace eng {

DebugOverlay::~DebugOverlay() = default;
// Reports success so that a caller doesn't take the absent overlay for a failed start.
bool DebugOverlay::Init(SDL_Window*, void*, bool) { return true; }
void DebugOverlay::Shutdown() { mReady = false; }
void DebugOverlay::ReloadGraphics() {}
bool DebugOverlay::ProcessEvent(const SDL_Event&) { return false; }
void DebugOverlay::Draw(World&, const FrameTimings&) {}

}  // namespace eng

#endif
