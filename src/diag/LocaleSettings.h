#pragma once

namespace tarnwick {

// Fixes the locale every date, money and Boolean text of the program uses for the whole run,
// whatever the system's settings are or become: "/" between the parts of a date,
// "dd/mm/yyyy", the pound sign before the amount with no blank and the minus sign before it, two
// decimals, and "T", "TRUE", "Y", "YES", "O", "ON", "-1", "1" read as true and the empty
// text, "F", "FALSE", "N", "NO", "OFF", "0" as false.
void FixLocaleSettings();

} // namespace tarnwick
