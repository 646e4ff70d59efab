#include "core/number_format.h"

#include <clocale>
#include <iostream>

int main()
{
    std::setlocale(LC_ALL, "");
    LoadFormatSettingsFromLocale();
    std::cout << "Orvessa " << ORVESSA_VERSION << '\n';
    return 0;
}
