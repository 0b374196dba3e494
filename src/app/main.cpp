/*
 * Prepares the handling of large allocations before run_app, which never returns.
 */
#include "app/large_allocations.h"
#include "app/run_app.h"

int main() {
  quorvane::app::return_large_allocations_to_the_system();
  quorvane::app::run_app();
}
