/*
 * Buffers pointer events and turns them into button state that holds for a whole frame. Queue only
 * appends; BeginFrame drops the previous frame's edges, takes over the queue and replays it in
 * order. The getters then answer from that state, masked by ConsumePress.
 */
#include "engine/input/Input.h"

namespace ink {
namespace {
struct InputState {
    std::vector<Input::Event> queue;
    std::vector<Input::Event> frame;
    bool down = false, up = false, held = false;
    // Masks the hold and the release as well as the press, across frames, until a new Down is
    // accepted.
    bool pressConsumed = false;
    Vec2 position{0, 0};
    int width = 540, height = 960;
};
InputState& S() {
    static InputState s;
    return s;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down && !S().pressConsumed; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up && !S().pressConsumed; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held && !S().pressConsumed; }
Vec3 Input::mousePosition() { return {S().position.x, S().position.y, 0}; }

void Input::Queue(EventKind kind, Vec2 position) { S().queue.push_back({kind, position}); }

void Input::BeginFrame() {
    InputState& s = S();
    s.down = s.up = false;
    s.frame.clear();
    // Leaves the queue empty for events arriving during this frame.
    s.frame.swap(s.queue);
    for (const Event& e : s.frame) {
        s.position = e.position;
        switch (e.kind) {
            case EventKind::Down:
                // A repeated Down while held makes no new edge and does not revive a consumed
                // press.
                if (!s.held) {
                    s.down = true;
                    s.held = true;
                    s.pressConsumed = false;
                }
                break;
            case EventKind::Move: break;
            case EventKind::Up:
                // An Up without a hold reports no release. Down then Up in one frame leaves both
                // edges set and held false.
                if (s.held) {
                    s.up = true;
                    s.held = false;
                }
                break;
        }
    }
}

void Input::ConsumePress() { S().pressConsumed = true; }
const std::vector<Input::Event>& Input::frameEvents() { return S().frame; }
void Input::Reset() {
    // The screen size shares this state but must survive a reset of the pointer.
    int w = S().width, h = S().height;
    S() = InputState{};
    S().width = w;
    S().height = h;
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int width, int height) {
    S().width = width;
    S().height = height;
}

}  // namespace ink
