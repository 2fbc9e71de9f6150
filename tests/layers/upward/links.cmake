# The planted tree's link lists: layer_ads links ruler, which none of its files include.
set(LINKS_layer_ads "platform;layer_ruler")
set(LINKS_layer_ruler "platform")
set(LINKS_layer_app "layer_ruler")
