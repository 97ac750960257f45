#pragma once
// Small dialogs made on demand from templates: a notice with a close button
// (TextDialogPanel), a question with confirm and cancel (ConfirmDialog) and a
// message that slides in and removes itself (MessageDialog). A notice or a
// question is destroyed as soon as it is switched off, by whatever means.
#include <functional>
#include <string>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"

namespace swish {

/// A short notice with a close button.
class TextDialogPanel : public eng::Component {
public:
    eng::Handle<eng::Text> _tipsText;

    void SetText(const std::string& text);
    /// The close button: button sound, then switches the dialog off (which destroys it).
    void CloseDialog();

    /// Centres the dialog over its parent, 4 units larger than it on each axis.
    void Start() override;
    void OnDisable() override;
};

/// A question with confirm and cancel buttons; the answer goes to callbacks.
class ConfirmDialog : public eng::Component {
public:
    /// Receives the dialog's own object.
    using Listener = std::function<void(eng::GameObject*)>;

    /// Rich text; colour tags are allowed.
    eng::Handle<eng::Text> _content;
    Listener _confirmListener;
    Listener _cancelListener;

    void SetContent(const std::string& desc);
    /// Stores the callback, replacing an earlier one (an empty one clears it).
    void AddConfirmListener(Listener listener);
    void AddCancelListener(Listener listener);
    /// The confirm button: button sound, then the confirm callback. The dialog
    /// stays open: closing it is the callback's decision.
    void ConfirmCallback();
    /// The cancel button: button sound, switches the dialog off, then the cancel callback.
    void CancelCallBack();

    void Start() override;
    void OnDisable() override;
};

/// A message box that slides to the centre of its parent, stays about a second and goes.
class MessageDialog : public eng::Component {
public:
    /// The moving box.
    eng::Handle<eng::Image> dialog;
    eng::Handle<eng::Text> message;
    /// Seconds of the slide (real time: it plays while the game is paused).
    float _moveSeconds = 0.5f;

    void SetContent(const std::string& content);
    void Start() override;

private:
    eng::Routine StayThenGo();
    eng::Tween move_;
};

/// The template paths registered by RegisterDialogTemplates.
inline constexpr const char* kTextDialogTemplate = "Prefabs/TextDialog";
inline constexpr const char* kConfirmDialogTemplate = "Prefabs/ConfirmDialog";
inline constexpr const char* kMessageDialogTemplate = "Prefabs/MessageDialog";

/// Registers the game's look of the three dialogs under the paths above.
void RegisterDialogTemplates();

/// Copies a notice template under `parent` and fills it; null when the template
/// is missing or carries no TextDialogPanel.
TextDialogPanel* ShowTextDialog(const eng::Prefab& tpl, eng::Transform* parent,
                                const std::string& text);
/// Copies a question template under `parent`, fills it and sets its callbacks.
ConfirmDialog* ShowConfirmDialog(const eng::Prefab& tpl, eng::Transform* parent,
                                 const std::string& content, ConfirmDialog::Listener onConfirm = {},
                                 ConfirmDialog::Listener onCancel = {});
/// Copies a message template under `parent` and fills it.
MessageDialog* ShowMessageDialog(const eng::Prefab& tpl, eng::Transform* parent,
                                 const std::string& content);

}  // namespace swish
