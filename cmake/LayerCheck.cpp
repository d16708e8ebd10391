// The empty program each layer is linked into with only the layers below it (see
// murmo_layer in CMakeLists.txt): it builds only when the layer calls nothing above it.
int main() {
    return 0;
}
