// Notices the platform sends about the application's state.
#pragma once

namespace Engine {

enum class AppNotice { FocusGained, FocusLost, Paused, Resumed, Quitting };

}  // namespace Engine
