#pragma once

class TRTextField;

// The focus reports of a TRTextField, adopted by the screens whose fields they watch (the sign-in
// and forgotten-password screens). A field's delegate receives them only when it adopts this.
class TRTextFieldDelegate {
public:
    virtual ~TRTextFieldDelegate() = default;
    // The field took the focus.
    virtual void textFieldDidBecomeActive(TRTextField* field) = 0;
    // Editing ended and no editor is left on the field.
    virtual void textFieldDidEndEditing(TRTextField* field) = 0;
};
