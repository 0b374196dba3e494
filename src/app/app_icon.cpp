#include "app/app_icon.h"

namespace quorvane::app {

void apply_app_icon(const shell::AppHandle& app) { (void)app.set_application_icon(app.context().app_icon_png); }

}  // namespace quorvane::app
