#pragma once

namespace TSCore {

// The touch gate for gameplay code: each query goes to the core group's of the same name, so it
// answers false before start-up and without a touch gate.
class TSInput {
public:
    TSInput() = delete;

    static bool GetMouseButtonDown(int fingerIndex);
    static bool GetMouseButton(int fingerIndex);
    static bool GetMouseButtonUp(int fingerIndex);
};

}  // namespace TSCore
