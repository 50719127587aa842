#pragma once

// The menus behind the tool bars' "help", "fileMenu", "moreModellingMenu" and "buildF10Menu" buttons. Each
// opens a fresh popup at the mouse and keeps it open through the press that opened it. An entry whose command
// this version does not have closes the menus and logs a refusal.

class Menu;

// The tutorial page and the about box; its top-right corner at the mouse.
void openHelpMenu();
// Import and export sub-menus, the recent files, open, save, save as and new; at the mouse.
void openFileMenu();
// The NURBS patch commands; its bottom-right corner at the mouse.
void openPatchMenu();
// The mesh-editing commands of the poly-edit tool bar's "more" button, the same whatever is
// selected (each command checks the selection itself); its bottom-left corner at the mouse.
void buildF10Menu();

// The items of each menu, for the menu given (which the openers then lay out and place).
void addHelpMenuItems(Menu& menu);
void addFileMenuItems(Menu& menu);
void addPatchMenuItems(Menu& menu);
void addPolyEditMenuItems(Menu& menu);
