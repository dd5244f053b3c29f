#error "The subsystems read XML through platform/xml; pugixml belongs to it."
