// Names of the keys.
#include "engine/Key.h"

namespace Engine {

const char* ToString(Key key) {
    switch (key) {
        case Key::Backquote:
            return "backquote";
        case Key::F1:
            return "f1";
        case Key::Escape:
            return "escape";
    }
    return "?";
}

}  // namespace Engine
