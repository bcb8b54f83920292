// Nothing runs: the program exists so that every object of vorn6core is linked without
// Qt Gui and Qt Widgets (widget_free_core.cmake).
int main()
{
    return 0;
}
