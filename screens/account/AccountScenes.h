#pragma once

// Registers the scenes "LoginViewController", "ForgetPasswordViewController" and
// "AccountViewController" with the main storyboard.
void registerAccountScenes();
