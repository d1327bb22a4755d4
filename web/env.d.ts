/// <reference types="vite/client" />
declare const __CORRALIX_DEPLOYMENT__: import('./deployment').DeploymentSettings;
