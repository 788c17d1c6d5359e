#include "tarnolite/pathops/contour.hpp"

namespace tarnolite_pathops::sweep {

std::vector<std::vector<std::size_t>> group_contours(const ContourList& contours) {
    const std::size_t n = contours.size();
    // Children in list order, as index ranges into one flat array.
    std::vector<std::size_t> child_count(n + 1, 0);
    for (const Contour& c : contours)
        if (c.parent && *c.parent < n) ++child_count[*c.parent];
    std::vector<std::size_t> first(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) first[i + 1] = first[i] + child_count[i];
    std::vector<std::size_t> children(first[n]);
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        if (contours[i].parent && *contours[i].parent < n) children[fill[*contours[i].parent]++] = i;

    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> stack;
    for (std::size_t root = 0; root < n; ++root) {
        if (contours[root].parent && *contours[root].parent < n) continue;
        std::vector<std::size_t> group;
        stack.assign(1, root);
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            group.push_back(c);
            // Pushed in reverse so the first child comes out first.
            for (std::size_t k = first[c] + child_count[c]; k > first[c]; --k) stack.push_back(children[k - 1]);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace tarnolite_pathops::sweep
