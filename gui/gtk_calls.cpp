/*
 * Resolves each toolkit function by name at run time from the symbols already loaded in the
 * process, and fills one Table with them. The table is built once, on the first call to gtk(), and
 * reused after that. Its ok flag is true only if every lookup found its symbol. Builds for other
 * toolkits leave every pointer null and ok false, so callers check ok before calling any member.
 */
#include "gtk_calls.h"

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace gtkcall {

namespace {

template <class F>
void load(F& f, const char* name, bool& ok)
{
#ifdef __WXGTK__
    // RTLD_DEFAULT searches the symbols already loaded into the process, so the toolkit library
    // need not be opened here; an absent name yields null.
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
#else
    f = nullptr;
    (void)name;
#endif
    // ok only ever falls from true to false: one missing symbol marks the whole table unusable,
    // while the remaining members are still looked up.
    ok = ok && f;
}

}  // namespace

const Table& gtk()
{
    // A function-local static: the lambda runs once, on the first call, and every later call
    // returns the same table.
    static const Table g = [] {
        Table t;
        bool ok = true;
        load(t.connect, "g_signal_connect_data", ok);
        load(t.isA, "g_type_check_instance_is_a", ok);
        load(t.toolbarType, "gtk_toolbar_get_type", ok);
        load(t.toolItemType, "gtk_tool_item_get_type", ok);
        load(t.separatorItemType, "gtk_separator_tool_item_get_type", ok);
        load(t.binChild, "gtk_bin_get_child", ok);
        load(t.parent, "gtk_widget_get_parent", ok);
        load(t.itemCount, "gtk_toolbar_get_n_items", ok);
        load(t.nthItem, "gtk_toolbar_get_nth_item", ok);
        load(t.forall, "gtk_container_forall", ok);
        load(t.children, "gtk_container_get_children", ok);
        load(t.freeList, "g_list_free", ok);
        load(t.queueResize, "gtk_widget_queue_resize", ok);
        load(t.visible, "gtk_widget_get_visible", ok);
        load(t.childVisible, "gtk_widget_get_child_visible", ok);
        load(t.allocation, "gtk_widget_get_allocation", ok);
        load(t.preferredHeight, "gtk_widget_get_preferred_height", ok);
        load(t.getData, "g_object_get_data", ok);
        load(t.setData, "g_object_set_data", ok);
        load(t.menuItemNew, "gtk_menu_item_new_with_label", ok);
        load(t.menuItemLabel, "gtk_menu_item_get_label", ok);
        load(t.menuNew, "gtk_menu_new", ok);
        load(t.menuAppend, "gtk_menu_shell_append", ok);
        load(t.setSubmenu, "gtk_menu_item_set_submenu", ok);
        load(t.submenu, "gtk_menu_item_get_submenu", ok);
        load(t.activate, "gtk_menu_item_activate", ok);
        load(t.setSensitive, "gtk_widget_set_sensitive", ok);
        load(t.sensitive, "gtk_widget_get_sensitive", ok);
        load(t.show, "gtk_widget_show", ok);
        load(t.hide, "gtk_widget_hide", ok);
        load(t.setProxy, "gtk_tool_item_set_proxy_menu_item", ok);
        load(t.retrieveProxy, "gtk_tool_item_retrieve_proxy_menu_item", ok);
        // Set only after every lookup, so ok reflects all 32 members.
        t.ok = ok;
        return t;
    }();
    return g;
}

}  // namespace gtkcall
