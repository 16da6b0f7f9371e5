/*
 * Queues error reports and feeds them one by one to a single reused dialog. HandleError adds to
 * the queue and ShowNextAssert takes from it; the dialog's two callbacks hide it and call
 * ShowNextAssert again, so the queue drains as the player answers. Ignored reports are recognised
 * by the hash of their text.
 */
#include "core/debugging/AssertManager.h"

#include <nettle/md5.h>

#include <array>
#include <cstdint>

#include "core/debugging/AssertDialog.h"
#include "engine/scene/GameObject.h"

namespace TSCore {

std::string AssertManager::ReportHash(std::string_view text) {
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    std::array<uint8_t, MD5_DIGEST_SIZE> digest{};
    md5_digest(&context, digest.size(), digest.data());
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (uint8_t byte : digest) {
        // High half first: the byte 0xAF gives "AF", and the 16 bytes of the digest give 32
        // digits.
        hex += HEX[byte >> 4];
        hex += HEX[byte & 0x0F];
    }
    return hex;
}

void AssertManager::HandleError(std::string_view system, std::string_view message) {
    std::string text;
    text.reserve(system.size() + 1 + message.size());
    text += system;
    text += '\n';
    text += message;
    // Hashing system and message together keeps the same message from two systems apart when one
    // of them is ignored.
    std::string hash = ReportHash(text);
    if (m_ignoreAsserts.contains(hash)) return;
    m_pendingErrors.push_back(ErrorContainer{std::move(text), std::move(hash)});
    ShowNextAssert();
}

AssertDialog* AssertManager::Dialog() const {
    return m_assertDialog.Get();
}

bool AssertManager::IsShowing() const {
    AssertDialog* dialog = m_assertDialog.Get();
    return dialog && dialog->gameObject()->activeSelf();
}

void AssertManager::ShowNextAssert() {
    if (IsShowing()) return;
    while (!m_pendingErrors.empty()) {
        ErrorContainer next = std::move(m_pendingErrors.front());
        m_pendingErrors.pop_front();
        // Checked again, since a copy may have been queued before the player ignored the first
        // one.
        if (m_ignoreAsserts.contains(next.encrypt)) continue;
        AssertDialog* dialog = m_assertDialog.Get();
        if (!dialog) {
            engine::GameObject* holder = engine::GameObject::Create("Assert");
            engine::Object::DontDestroyOnLoad(holder);
            dialog = holder->AddComponent<AssertDialog>();
            m_assertDialog = dialog;
        }
        dialog->gameObject()->SetActive(true);
        dialog->Initialise(std::move(next), BIND(this, AssertClosedCallback),
                           BIND(this, AssertIgnoreCallback));
        return;
    }
}

void AssertManager::AssertClosedCallback() {
    // Hidden first, because ShowNextAssert returns at once while the dialog is active.
    if (AssertDialog* dialog = m_assertDialog.Get()) dialog->gameObject()->SetActive(false);
    ShowNextAssert();
}

void AssertManager::AssertIgnoreCallback(const std::string& hash) {
    // Added before the next report is picked, so that waiting copies of this one are skipped.
    m_ignoreAsserts.insert(hash);
    if (AssertDialog* dialog = m_assertDialog.Get()) dialog->gameObject()->SetActive(false);
    ShowNextAssert();
}

}  // namespace TSCore
