#pragma once

namespace TSCore {

// How an advert ended, for the callers of the advertising group.
enum class VideoResult { Failed = 0, FailedNoInternet = 1, Skipped = 2, Finished = 3 };

}  // namespace TSCore
