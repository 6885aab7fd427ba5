#pragma once
// The update entries of the main window's menu and toolbar: the maker's two web pages and the
// start of the updater, which ends the program.

#include <QString>
#include <functional>

namespace UpdateEntries {

// The maker's update page (menu "سايت بروزرساني").
void openUpdatePage();
// The maker's home page (toolbar "سايت بروز رساني", the about window's address).
void openHomePage();
// The page of the organisation the program was made for (the logos).
void openOrganisationPage();

// The question asked before the updater starts, as shown: its three pieces in their stored
// order, read left to right, so the sentence reads in the right order on screen.
QString updaterQuestion();

// Asks; on Yes starts the updater program detached and ends the program at once (every
// window closes without a question, nothing is saved), also when the updater could not be
// started. Returns true when the program was ended.
bool startUpdater();

// Ends the program at once: every window goes without a question, then the event loop ends.
void endProgram();

}  // namespace UpdateEntries
