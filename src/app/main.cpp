#include "app/run_app.h"

int main() { quorvane::app::run_app(); }
