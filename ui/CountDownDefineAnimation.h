#pragma once

// How the countdown view's digits (and the connected screen's time) slide in.
enum class CountDownDefineAnimation { slideInFromBottom = 0, slideInFromLeft = 1, custom = 2 };
