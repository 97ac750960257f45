#pragma once
// Building blocks for the screens that scenes compose: texts, images,
// buttons, panels with open/close animations, all on the design canvas.
#include <functional>
#include <string>

#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace swish::ui {

/// The menus' colours: titles and highlights, and pale secondary text.
inline const eng::Color kGold{1.f, 0.84f, 0.25f, 1.f};
inline const eng::Color kPale{0.75f, 0.82f, 1.f, 1.f};

/// The outline of texts that sit over the court, the backboard or the crowd.
inline const eng::Color kTextOutline{0.02f, 0.03f, 0.1f, 0.9f};

/// The root canvas of a scene (named and tagged "Canvas", covering the screen),
/// with the scene's EventSystem so that pointer presses reach its buttons.
eng::GameObject* RootCanvas();

/// A rectangle anchored at `anchor` (0..1 of the parent) with its pivot there too.
eng::RectTransform* Rect(eng::GameObject* go, eng::Vec2 pos, eng::Vec2 size,
                         eng::Vec2 anchor = {0.5f, 0.5f});
eng::GameObject* Node(eng::Transform* parent, const std::string& name, eng::Vec2 pos,
                      eng::Vec2 size, eng::Vec2 anchor = {0.5f, 0.5f});
/// Stretches over the whole parent.
eng::GameObject* Fill(eng::Transform* parent, const std::string& name);
eng::Text* Label(eng::Transform* parent, const std::string& name, const std::string& text,
                 eng::Vec2 pos, eng::Vec2 size, float fontSize,
                 eng::Color color = eng::Color::White(), eng::Vec2 anchor = {0.5f, 0.5f});
eng::Image* Picture(eng::Transform* parent, const std::string& name, const std::string& sprite,
                    eng::Vec2 pos, eng::Vec2 size, eng::Color color = eng::Color::White(),
                    eng::Vec2 anchor = {0.5f, 0.5f});
/// A button with a sprite background and a label; `onClick` runs on a press.
eng::Button* Btn(eng::Transform* parent, const std::string& name, const std::string& label,
                 const std::string& sprite, eng::Vec2 pos, eng::Vec2 size,
                 std::function<void()> onClick, eng::Vec2 anchor = {0.5f, 0.5f});
/// Makes `b` the way back of its screen: the back key presses it while that screen is the
/// topmost one (see eng::Layer). Returns `b`.
eng::Button* AsBack(eng::Button* b);
/// Marks `b` as a button that acts once per opening of its screen (its action ends the
/// screen, starts a scene change or spends money; see eng::Button::actsOnce). Returns `b`.
eng::Button* Once(eng::Button* b);
/// A full-screen panel, switched off, with an "Open"/"Closed" animator on real time
/// (panels animate while the game is paused) and a dimmed backdrop when `dim`.
eng::Animator* Panel(eng::Transform* parent, const std::string& name, bool dim);
/// A framed box inside a panel.
eng::Image* Frame(eng::Transform* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size);

}  // namespace swish::ui
