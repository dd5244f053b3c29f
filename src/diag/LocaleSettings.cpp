/*
 * Overwrites fields of the shared object FormatSettings returns, in place; conversions made before
 * the call keep whatever settings were there, and later ones see these.
 */
#include "diag/LocaleSettings.h"

#include "platform/core/Format.h"

namespace tarnwick {

void FixLocaleSettings()
{
    TFormatSettings& settings = FormatSettings();
    settings.DateSeparator = '/';
    settings.ShortDateFormat = "dd/mm/yyyy";
    settings.CurrencyString = "\xA3"; // the pound sign
    settings.CurrencyFormat = 0;
    settings.NegCurrFormat = 1;
    settings.CurrencyDecimals = 2;
    settings.TrueBoolStrs = {"T", "TRUE", "Y", "YES", "O", "ON", "-1", "1"};
    settings.FalseBoolStrs = {"", "F", "FALSE", "N", "NO", "OFF", "0"};
}

} // namespace tarnwick
