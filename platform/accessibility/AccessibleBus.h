// Whether an accessibility (AT-SPI) bus runs for this session, asked
// without starting one: AT_SPI_BUS_ADDRESS, else whether the session bus
// has an owner of org.a11y.Bus (libdbus loaded for that one question).
#ifndef CINDRAL_ACCESSIBLE_BUS_H
#define CINDRAL_ACCESSIBLE_BUS_H

namespace cindral {

bool accessibility_bus_present();

} // namespace cindral

#endif
