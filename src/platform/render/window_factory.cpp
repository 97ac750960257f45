// The window frontend's factory, with the anchor that frontend.h refers to, so
// that linking anything that uses the frontend brings in the SDL backend.
#include "platform/app/frontend.h"

namespace eng {

std::unique_ptr<Frontend> MakeSdlFrontend(const FrontendOptions& opts, std::string* error);

std::unique_ptr<Frontend> MakeWindowFrontend(const FrontendOptions& opts, std::string* error) {
    return MakeSdlFrontend(opts, error);
}

}  // namespace eng
