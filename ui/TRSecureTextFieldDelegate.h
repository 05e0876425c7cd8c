#pragma once

class QObject;

// What a TRSecureTextField asks of the sign-in screen when it takes the focus: which field is the
// user-name field, and the two highlights of the field containers.
class TRSecureTextFieldDelegate {
public:
    virtual ~TRSecureTextFieldDelegate() = default;
    virtual const QObject* usernameTextField() const = 0;
    virtual void highlightUsernameContainer() = 0;
    virtual void highlightPasswordContainer() = 0;
};
