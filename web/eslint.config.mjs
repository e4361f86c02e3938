// The linter's settings for the modules of web/. The build copies this file
// beside the npm packages it installs (cmake/browser_pages.cmake), where its
// imports are found, and the linter runs from the repository's root:
//
//   build-wasm/web_packages/node_modules/.bin/eslint --config build-wasm/web_packages/eslint.config.mjs web
import js from "@eslint/js";
import globals from "globals";

export default [
    js.configs.recommended,
    {
        files: ["web/**/*.mjs"],
        languageOptions: { ecmaVersion: 2022, sourceType: "module" },
        rules: {
            "no-unused-vars": ["error", { args: "after-used" }],
            eqeqeq: "error",
            "no-var": "error",
            "prefer-const": "error",
        },
    },
    // The modules of the pages and of their worker.
    {
        files: ["web/{page,picture,program,terminal}/*.mjs"],
        ignores: [
            "web/page/assemble_page.mjs",
            "web/program/host_interface_headers.mjs",
            "web/program/run_in_node.mjs",
            "web/*/*_unit_test.mjs",
        ],
        languageOptions: { globals: { ...globals.browser, ...globals.worker } },
    },
    // The scripts run by Node.js, and the tests; the pages' tests hand
    // functions to the browser, which run there.
    {
        files: [
            "web/page/assemble_page.mjs",
            "web/program/host_interface_headers.mjs",
            "web/program/run_in_node.mjs",
            "web/eslint.config.mjs",
            "web/*/*_unit_test.mjs",
            "web/tests/*.mjs",
        ],
        languageOptions: { globals: globals.node },
    },
    {
        files: ["web/tests/*_page_test.mjs", "web/tests/*page_driver.mjs"],
        languageOptions: { globals: { ...globals.node, ...globals.browser } },
    },
];
