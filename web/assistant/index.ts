// The veterinary assistant: the chat dialog, its floating button and the request to vet-chat.
export { VetChatDialog } from './VetChatDialog';
export { VetChatLauncher } from './VetChatLauncher';
export { VetChatAnswer } from './VetChatAnswer';
export { sendVetChatMessage } from './sendVetChatMessage';
export { vetChatContext, VET_CHAT_MODULE_LABELS, SUGGESTED_QUESTIONS } from './vetChatContext';
export { RateLimitError, type VetChatMessage, type VetChatContext } from './vetChatTypes';
