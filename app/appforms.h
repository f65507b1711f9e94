#pragma once
// The eleven windows that live for the whole run, created in a fixed order and only shown and hidden.

#include <string>
#include <vector>

// Creates the windows in their order and sets their global pointers; the first is the main form.
// arguments: the command line without the program name.
void CreateApplicationForms(const std::vector<std::string> &arguments);
// Deletes them again (in reverse order) and clears the pointers.
void DestroyApplicationForms();
// The class names of the windows in the order they were created.
std::vector<std::string> ApplicationFormOrder();
