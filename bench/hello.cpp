// The smallest C++ program that writes a line through iostream: the
// baseline for the cost of starting aet for one conversion.
#include <iostream>

int main()
{
    std::cout << "Hello, world\n";
}
