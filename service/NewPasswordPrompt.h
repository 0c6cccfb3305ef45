#pragma once
// The seam through which the Service page asks the operator for a new device
// password: the password dialog in the program (TfmNewPass), a scripted answer in the
// fast tests of the page's units.

#include <QString>

#include <optional>

class NewPasswordPrompt
{
public:
    virtual ~NewPasswordPrompt() = default;
    // Shows the dialog modally; the password typed (twice alike) when the operator
    // confirmed it, nothing when the dialog was cancelled.
    virtual std::optional<QString> AskNewPassword() = 0;
};
