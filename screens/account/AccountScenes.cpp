/*
 * Ties each scene name to a factory that makes a new controller with the default clock and no
 * parent, so these names must match the ones the storyboard is asked for.
 */
#include "AccountScenes.h"

#include "AccountViewController.h"
#include "ForgetPasswordViewController.h"
#include "LoginViewController.h"
#include "app/Storyboard.h"

void registerAccountScenes() {
    Storyboard& main = Storyboard::main();
    main.registerController(QStringLiteral("LoginViewController"), [] { return new LoginViewController(); });
    main.registerController(QStringLiteral("ForgetPasswordViewController"),
                            [] { return new ForgetPasswordViewController(); });
    main.registerController(QStringLiteral("AccountViewController"),
                            [] { return new AccountViewController(); });
}
